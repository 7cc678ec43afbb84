#include "FaceFocus.h"

namespace dorva
{
    FaceFocus::FaceFocus (juce::Component& faceToFocus) : face (faceToFocus)
    {
        face.addComponentListener (this);
        juce::Desktop::getInstance().addFocusChangeListener (this);
        followWindow();
    }

    FaceFocus::~FaceFocus()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);

        if (window != nullptr && window != &face)
            window->removeComponentListener (this);

        face.removeComponentListener (this);
    }

    // The window is the face's top level component; it changes when the face is put into one.
    void FaceFocus::followWindow()
    {
        auto* top = face.getTopLevelComponent();

        if (top == window.getComponent())
            return;

        if (window != nullptr && window != &face)
            window->removeComponentListener (this);

        window = top;

        if (top != &face)
            top->addComponentListener (this);
    }

    void FaceFocus::componentParentHierarchyChanged (juce::Component&)
    {
        followWindow();
    }

    void FaceFocus::componentBroughtToFront (juce::Component& component)
    {
        if (&component == window.getComponent() && (! component.hasKeyboardFocus (true) || component.hasKeyboardFocus (false)))
            takeFocus();
    }

    void FaceFocus::globalFocusChanged (juce::Component* focused)
    {
        if (focused != nullptr && focused == window.getComponent() && focused != &face)
            takeFocus();
    }

    void FaceFocus::takeFocus()
    {
        if (face.isShowing() && ! face.hasKeyboardFocus (false))
            face.grabKeyboardFocus();
    }
}
