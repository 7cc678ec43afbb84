#pragma once

// The editor the host shows: one drawn panel, scaled uniformly and centred at any size the
// user or host gives it. The width chosen last is kept in the Reactor for the next editor.
// In the standalone program the panel takes the keyboard focus and the computer keyboard plays
// notes; in a plug-in host the keys stay the host's.

#include "ComputerKeyboard.h"
#include "FaceFocus.h"
#include "Panel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace dorva
{
    class Window : public juce::AudioProcessorEditor
    {
    public:
        explicit Window (Reactor& owner);
        ~Window() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        // The keys the panel leaves, and its focus changes, reach the window as its parent.
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;
        void focusOfChildComponentChanged (FocusChangeType cause) override;

        // The window height that keeps the canvas's aspect at this width.
        static int heightForWidth (int width) noexcept;

        Panel panel;

    private:
        Reactor& reactor;

        // Only in the standalone program.
        std::optional<ComputerKeyboard> keyboard;
        std::optional<FaceFocus> faceFocus;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
    };
}
