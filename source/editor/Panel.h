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
        static constexpr int largestLayerSide = 16384; // pixels; a larger fixed layer is not kept
        static constexpr int padTarget = parameterCount; // a press on the pad drives X and Y together

        explicit Panel (Reactor& owner);
        ~Panel() override;

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void timerCallback() override;

        // The knob or matrix cell whose box holds the point, the first in index order, or -1.
        static int controlAt (juce::Point<int> p) noexcept;

        // Closes the host gesture a press left open, if any.
        void endDrag();

        // The program menu below the name strip; a choice loads the program.
        void showProgramMenu();
        juce::PopupMenu::Options programMenuOptions();
        // What the menu's answer does: a program number (1 to 264) loads that program while
        // the panel still exists; anything else, a dismissed menu's 0 included, does nothing.
        static void takeProgramMenuResult (Panel* stillOpen, int result);

        // Every part of the face drawn anew, as paint draws it when it cannot keep its fixed layer.
        void paintFromScratch (juce::Graphics& g);

        // When set (the default), paint keeps the parts that depend on nothing live in an image
        // of the device's pixels and draws only the live parts over it.
        bool keepsFixedLayer = true;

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
        void switchLanguage (Language chosen);
        void setPadFrom (juce::Point<int> p);

        // Which parts of the face a pass draws: all of them in order, or only those that depend
        // on nothing but the language and the hovered control, or only the live ones.
        enum class Layers { all, fixed, live };

        // The fixed layer covers the top-level component's device pixels from its top left to the
        // canvas's lower right corner, drawn with the transform the device uses for the canvas.
        struct FixedLayer
        {
            juce::Image image;
            juce::AffineTransform device;
            Language language = Language::swedish;
            int hoverTarget = noTarget;
            bool valid = false;
        };

        void paintLayers (juce::Graphics& g, Language language, Layers layers);
        bool findDeviceTransform (juce::Graphics& g, juce::AffineTransform& device) const;
        void updateFixedLayer (const juce::AffineTransform& device, Language language);
        void redrawFixedControl (juce::Graphics& g, const juce::AffineTransform& device, Language language, int target);
        void paintLogo (juce::Graphics& g) const;
        void paintLanguageSwitch (juce::Graphics& g, Language language) const;
        void paintProgramDisplay (juce::Graphics& g, Layers layers) const;
        void paintButtons (juce::Graphics& g, const FaceTexts& texts) const;
        void paintSections (juce::Graphics& g, const FaceTexts& texts) const;
        void paintMatrixPanel (juce::Graphics& g, const FaceTexts& texts) const;
        void paintKnob (juce::Graphics& g, int k, float value, const FaceTexts& texts, Layers layers) const;
        void paintCell (juce::Graphics& g, int i, float value, Layers layers) const;
        void paintSocket (juce::Graphics& g, int i, float cx, float cy) const;
        void paintPad (juce::Graphics& g, float x, float y, Layers layers) const;
        void paintScope (juce::Graphics& g, Layers layers) const;
        void paintFrame (juce::Graphics& g, layout::Area area) const;
        static void paintText (juce::Graphics& g, const juce::String& text, layout::Area area,
                               const juce::Font& font, juce::Colour colour);

        // Built once: the texts of both languages, the program names and the fonts.
        const std::array<FaceTexts, languageCount> faceTexts;
        const CommonTexts commonTexts;
        const std::array<juce::String, ProgramBank::programCount> programNames;
        const FaceFonts fonts;
        FixedLayer fixedLayer;
        bool programMenuOpen = false; // a menu shown from this panel has not answered yet

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
    };
}
