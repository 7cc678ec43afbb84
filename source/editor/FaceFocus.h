#pragma once

// Gives the face the keyboard focus in the standalone program, so the computer keyboard plays
// at once and goes on playing: when the face's window is brought to the front (it opens, or
// comes back from being minimised) and nothing inside it has the focus yet, and whenever the
// focus lands anywhere else in that window: on the window as a whole, as when it is activated,
// or on another of its controls, as the wrapper's Options button after its menu closed. The face
// is the only place in the window where keys mean something; other windows keep their focus.

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorva
{
    class FaceFocus : private juce::FocusChangeListener, private juce::ComponentListener
    {
    public:
        explicit FaceFocus (juce::Component& faceToFocus);
        ~FaceFocus() override;

        FaceFocus (const FaceFocus&) = delete;
        FaceFocus& operator= (const FaceFocus&) = delete;

    private:
        void globalFocusChanged (juce::Component* focused) override;
        void componentBroughtToFront (juce::Component& component) override;
        void componentParentHierarchyChanged (juce::Component& component) override;

        void followWindow();
        void takeFocus();

        juce::Component& face;
        juce::Component::SafePointer<juce::Component> window;
    };
}
