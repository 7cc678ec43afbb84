#pragma once

// The one drawn component that is the whole face of the instrument, on a fixed canvas of
// 1060 x 690 units; the window scales it. Thirty times a second it compares what it reads in the
// Reactor with what it last drew and repaints what changed, so nothing has to tell it about a
// change.

#include "FaceFonts.h"
#include "FaceTexts.h"
#include "Layout.h"
#include "Palette.h"
#include "ProgramBank.h"
#include "ProgramMenu.h"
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
        // While the typing line is open it takes every key; otherwise Ctrl+Z undoes, Ctrl+Shift+Z
        // and Ctrl+Y redo, and any other key goes on to the window.
        bool keyPressed (const juce::KeyPress& key) override;
        void paint (juce::Graphics& g) override;
        // Asks for a repaint of only what changed since the picture last drawn.
        void timerCallback() override;

        // The knob or matrix cell whose box holds the point, the first in index order, or -1.
        static int controlAt (juce::Point<int> p) noexcept;

    private:
        friend struct PanelProbe; // the tests' view of the panel's own state

        void endDrag();
        void showProgramMenu();
        juce::PopupMenu::Options programMenuOptions();
        // What the menu's answer does: a program number (1 to 264) loads that program while
        // the panel still exists; anything else, a dismissed menu's 0 included, does nothing.
        static void takeProgramMenuResult (Panel* stillOpen, int result);
        void switchLanguage (Language chosen);

        // The musician's own sounds: the program menu's user part, the menu of a control (a
        // right-click with Ctrl held), and the typing line the program strip shows for a name or
        // a value.
        void takeSoundsMenuResult (const ProgramMenu::UserSounds& sounds, int result);
        void showControlMenu (int index);
        void takeControlMenuResult (int index, int result);

        enum class Typing { none, saveAs, rename, remove, value };
        struct TypingLine
        {
            Typing purpose = Typing::none;
            int target = noTarget;     // the parameter of a value
            juce::String text;
            std::string subject;       // the preset renamed or removed
            bool askedToReplace = false;
            juce::String problem;      // why the last Enter did nothing
        };
        void startTyping (Typing purpose, int target, const std::string& subject);
        void stopTyping();
        void commitTyping();
        juce::String typingLineText (const FaceTexts& texts) const;
        juce::String statusNote (const FaceTexts& texts) const;
        void setPadFrom (juce::Point<int> p);

        // Which pieces of the face a pass draws: all of them in order, or only those that depend
        // on nothing but the language and the hovered control, or only the live ones.
        enum class Layers { all, fixed, live };

        // What a picture of the face shows: read from the Reactor and the mouse for a frame, and
        // kept for the picture the panel last drew. The pad and the status line keep the values
        // they show of their own, as their boxes are redrawn apart from the knobs and cells.
        struct Face
        {
            Patch values {};
            int program = 0;
            Language language = Language::swedish;
            int hoverTarget = noTarget; // the highlighted control
            float padX = 0.0f, padY = 0.0f;
            int statusTarget = noTarget; // the control the status line names
            float statusValue = 0.0f;
            std::uint32_t scopeCounter = 0;
            bool scopeHoldsTrace = false;
            std::array<float, Reactor::scopeRingSize> scope {};
            juce::Rectangle<int> traceBox; // canvas box the trace covers
            bool changed = false;       // the sound differs from the program or preset named
            juce::String presetName;    // the user preset named, or empty for the program
            juce::String typing;        // the typing line shown in the program strip, or empty
            juce::String note;          // the status line's MIDI note, or empty
        };

        // The pieces of the face that change, each redrawn within its own box: the 96 controls,
        // then these.
        enum Piece : int
        {
            padPiece = parameterCount,
            programPiece,
            statusPiece,
            scopePiece,
            pieceCount
        };

        // Two images of the top-level component's device pixels from its top left to the
        // canvas's lower right corner, drawn with the transform the device uses for the canvas:
        // the fixed layer (what depends only on the language and the hovered control) and the
        // picture (the fixed layer with the live pieces of `drawn` over it), which paint copies out.
        struct Pictures
        {
            juce::Image fixed, picture;
            juce::AffineTransform device;
            Face drawn;
            std::array<bool, pieceCount> stale {}; // the piece's box in the picture is out of date
            std::array<bool, pieceCount> asked {}; // a tick asked for the piece's box since the last paint
            bool askedAll = false;
            std::vector<juce::PixelRGB> ring;    // the pixels around a box, kept while it is redrawn
            bool valid = false;
        };

        // The boxes a tick asks for or a paint redraws, without allocating.
        struct BoxList
        {
            static constexpr int mergedBoxes = 12;
            std::array<juce::Rectangle<int>, pieceCount + 2> boxes;
            juce::Rectangle<int> around;
            int count = 0;

            void add (juce::Rectangle<int> box) noexcept;
            bool merged() const noexcept;
        };

        void readFace (Face& face) const;
        void readScope (Face& face) const noexcept;
        bool pieceChanged (int piece, const Face& now) const noexcept;
        juce::Rectangle<int> pieceBox (int piece, const Face& now) const noexcept;
        void takePiece (int piece, const Face& now) noexcept;
        void askFor (int piece, const Face& now, BoxList& asks) noexcept;
        bool findDeviceTransform (juce::Graphics& g, juce::AffineTransform& device) const;
        void rebuildPictures (const juce::AffineTransform& device, const Face& now);
        void updatePicture (juce::Graphics& g, const Face& now);
        void redrawBox (juce::Image& image, juce::Rectangle<int> box, Layers layers);
        void paintLayers (juce::Graphics& g, const Face& face, Layers layers) const;
        void paintLogo (juce::Graphics& g) const;
        void paintLanguageSwitch (juce::Graphics& g, Language language) const;
        void paintProgramDisplay (juce::Graphics& g, const Face& face, Layers layers) const;
        void paintButtons (juce::Graphics& g, const FaceTexts& texts) const;
        void paintSections (juce::Graphics& g, const FaceTexts& texts) const;
        void paintMatrixPanel (juce::Graphics& g, const FaceTexts& texts) const;
        void paintKnob (juce::Graphics& g, int k, float value, int hovered, const FaceTexts& texts, Layers layers) const;
        void paintCell (juce::Graphics& g, int i, float value, int hovered, Layers layers) const;
        void paintSocket (juce::Graphics& g, int i, int hovered, float cx, float cy) const;
        void paintPad (juce::Graphics& g, float x, float y, Layers layers) const;
        void paintScope (juce::Graphics& g, const std::array<float, Reactor::scopeRingSize>& scope, Layers layers) const;
        void paintFrame (juce::Graphics& g, layout::Area area) const;
        static void paintText (juce::Graphics& g, const juce::String& text, layout::Area area,
                               const juce::Font& font, juce::Colour colour);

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

        // Built once: the texts of both languages, the program names and the fonts.
        const std::array<FaceTexts, languageCount> faceTexts;
        const CommonTexts commonTexts;
        const std::array<juce::String, ProgramBank::programCount> programNames;
        const FaceFonts fonts;

        // When set (the default), paint keeps the two layers and copies the picture out;
        // otherwise it draws every piece that meets the clip anew.
        bool keepsLayers = true;
        Pictures pictures;
        Face reading; // the tick's reading
        juce::AffineTransform tickTransform; // the component transform the last tick saw
        bool programMenuOpen = false; // a menu shown from this panel has not answered yet

        bool editOpen = false; // a press opened an undo step that its release closes
        TypingLine typing;
        // The learned controller's move the status line names, for a while after it came.
        mutable std::uint32_t seenControllerMoves = 0;
        mutable juce::uint32 controllerNoteUntil = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
    };
}
