#pragma once

// The one drawn component that is the whole face of the instrument, on a fixed canvas of
// 1060 x 690 units; the window scales it. It repaints itself 30 times a second from what it
// reads in the Reactor, so nothing has to tell it about a change.

#include "FaceFonts.h"
#include "FaceTexts.h"
#include "Layout.h"
#include "Palette.h"
#include "ProgramBank.h"
#include "Reactor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorva
{
    class Panel : public juce::Component, public juce::Timer
    {
    public:
        static constexpr int framesPerSecond = 30;
        static constexpr int noTarget = -1;

        explicit Panel (Reactor& owner);
        ~Panel() override;

        void paint (juce::Graphics& g) override;
        void timerCallback() override;

        Reactor& reactor;
        const juce::Colour accentColour { palette::accent };
        const juce::Colour softAccentColour { palette::softAccent };
        const juce::Colour backgroundColour { palette::background };
        const juce::Colour brightTextColour { palette::brightText };
        const juce::Colour softTextColour { palette::softText };
        const juce::Colour frameColour { palette::frame };
        std::int32_t dragTarget = noTarget;
        std::int32_t hoverTarget = noTarget; // a knob or cell under the mouse, or -1
        float dragStartValue = 0.0f;
        juce::Rectangle<int> languageSwitchArea { layout::languageSwitch.toRectangle() };
        juce::Rectangle<int> padArea { layout::padArea.toRectangle() };

    private:
        void paintLogo (juce::Graphics& g) const;
        void paintLanguageSwitch (juce::Graphics& g, Language language) const;
        void paintProgramDisplay (juce::Graphics& g) const;
        void paintButtons (juce::Graphics& g, const FaceTexts& texts) const;
        void paintSections (juce::Graphics& g, const FaceTexts& texts) const;
        void paintMatrixPanel (juce::Graphics& g, const FaceTexts& texts) const;
        void paintKnob (juce::Graphics& g, int k, float value, const FaceTexts& texts) const;
        void paintCell (juce::Graphics& g, int i, float value) const;
        void paintPad (juce::Graphics& g, float x, float y) const;
        void paintScope (juce::Graphics& g) const;
        void paintFrame (juce::Graphics& g, layout::Area area) const;
        static void paintText (juce::Graphics& g, const juce::String& text, layout::Area area,
                               const juce::Font& font, juce::Colour colour);

        // Built once: the texts of both languages, the program names and the fonts.
        const std::array<FaceTexts, languageCount> faceTexts;
        const CommonTexts commonTexts;
        const std::array<juce::String, ProgramBank::programCount> programNames;
        const FaceFonts fonts;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
    };
}
