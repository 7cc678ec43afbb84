#pragma once

// The editor the host shows: one drawn panel, scaled uniformly and centred at any size the
// user or host gives it. The width chosen last is kept in the Reactor for the next editor.

#include "Panel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace dorva
{
    class Window : public juce::AudioProcessorEditor
    {
    public:
        explicit Window (Reactor& owner);
        ~Window() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        // The window height that keeps the canvas's aspect at this width.
        static int heightForWidth (int width) noexcept;

        Panel panel;

    private:
        Reactor& reactor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Window)
    };
}
