#include "PanelProbe.h"
#include "ReactorProbe.h"
#include "FaceFixture.h"

#include <cmath>

using namespace dorva;

// What the face shows, read back as pixels at places the layout defines, at 1x and 2x, so a
// wrong colour, a swapped coordinate, a wrong angle or a wrong order of painting shows.

namespace
{
    using dorva::layout::Area;

    juce::Colour colourOf (juce::uint32 argb) { return juce::Colour (argb); }

    class FacePixels : public FaceFixture, public ::testing::WithParamInterface<float>
    {
    protected:
        float scale() const { return GetParam(); }

        // A point at angle a (clockwise from twelve) and distance r from the centre of knob k.
        static juce::Point<float> onKnob (int k, float r, float a)
        {
            const auto c = dorva::layout::knobCentre (k);
            return { c.x + r * std::sin (a), c.y - r * std::cos (a) };
        }

        // The brightest pixel of the 3 x 3 canvas units around a point: a tolerant probe for thin lines.
        juce::Colour nearestTo (const juce::Image& image, juce::Point<float> p, juce::Colour target) const
        {
            juce::Colour best = pixel (image, p.x, p.y);

            for (float dy = -1.0f; dy <= 1.0f; dy += 0.5f)
                for (float dx = -1.0f; dx <= 1.0f; dx += 0.5f)
                {
                    const juce::Colour c = pixel (image, p.x + dx, p.y + dy);
                    if (colourDistance (c, target) < colourDistance (best, target))
                        best = c;
                }

            return best;
        }

        // The colour of a matrix disc at 5 units right and below the centre of cell i.
        juce::Colour discProbe (const juce::Image& image, int i) const
        {
            const Area cell = dorva::layout::cellArea (i);
            return pixel (image, static_cast<float> (cell.x) + 26.25f, static_cast<float> (cell.y) + 26.25f);
        }

        static juce::Colour expectedDisc (juce::Colour base, float depth)
        {
            const float r = 5.0f + 6.0f * std::abs (depth);
            juce::ColourGradient gradient (base.brighter (0.6f), 0.0f, 0.0f, base.darker (0.48f), r, 0.0f, true);
            return gradient.getColourAtPosition (std::hypot (5.5, 5.5) / static_cast<double> (r));
        }

        // How many pixels of an area differ between two images of the same scale.
        int differingPixels (const juce::Image& a, const juce::Image& b, Area area) const
        {
            const int s = juce::roundToInt (scale());
            int count = 0;

            for (int y = area.y * s; y < area.bottom() * s; ++y)
                for (int x = area.x * s; x < area.right() * s; ++x)
                    count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

            return count;
        }
    };

    TEST_P (FacePixels, CanvasRailsAndPlates)
    {
        const juce::Image face = paint (scale());

        // Canvas fill between the left column of sections and the matrix panel.
        EXPECT_EQ (pixel (face, 305.0f, 300.0f), colourOf (dorva::palette::canvasFill));

        // A rail and one of its grooves: the groove lightens the rail at a quarter opacity.
        const juce::Rectangle<float> rail (0.0f, 0.0f, 9.0f, 690.0f);
        const juce::Colour railColour = plateColourAt (rail, colourOf (dorva::palette::rail), 3.5f, 345.5f);
        EXPECT_TRUE (colourNear (pixel (face, 3.0f, 345.0f), railColour, 3));
        const juce::Colour groove = colourOf (dorva::palette::railGroove);
        EXPECT_TRUE (colourNear (pixel (face, 2.0f, 345.0f), railColour.overlaidWith (groove), 3));
        EXPECT_TRUE (colourNear (pixel (face, 1058.0f, 345.0f),
                                 plateColourAt ({ 1051.0f, 0.0f, 9.0f, 690.0f }, colourOf (dorva::palette::rail), 1058.5f, 345.5f)
                                     .overlaidWith (groove), 3));

        // Section 01, between its separator and its knob labels.
        EXPECT_TRUE (colourNear (pixel (face, 158.0f, 108.0f),
                                 plateColourAt (dorva::layout::sectionArea (0).toFloat(), colourOf (dorva::palette::section),
                                                158.5f, 108.5f), 3));
        // Section 08, near its lower right corner.
        EXPECT_TRUE (colourNear (pixel (face, 1040.0f, 634.0f),
                                 plateColourAt (dorva::layout::sectionArea (7).toFloat(), colourOf (dorva::palette::section),
                                                1040.5f, 634.5f), 3));
        // The title plate, in its top left corner beside the text.
        EXPECT_TRUE (colourNear (pixel (face, 67.0f, 9.0f),
                                 plateColourAt (dorva::layout::productTitle.toFloat(), colourOf (dorva::palette::titlePlate),
                                                67.5f, 9.5f), 3));
        // The program display is nearly black.
        EXPECT_TRUE (colourNear (pixel (face, 320.0f, 50.0f),
                                 plateColourAt (dorva::layout::programDisplay.toFloat(), colourOf (dorva::palette::display),
                                                320.5f, 50.5f), 3));
    }

    TEST_P (FacePixels, KnobPointerFollowsTheValue)
    {
        struct Case { float value; float angle; };
        const Case cases[] { { 0.0f, -2.45f }, { 0.5f, 0.0f }, { 1.0f, 2.45f } };
        const juce::Colour pointer = colourOf (dorva::palette::pointer);

        for (const auto& c : cases)
        {
            set (knob::shapeA, c.value);
            const juce::Image face = paint (scale());

            for (const auto& other : cases)
            {
                const juce::Colour seen = nearestTo (face, onKnob (knob::shapeA, 13.0f, other.angle), pointer);

                if (&other == &c)
                    EXPECT_TRUE (colourNear (seen, pointer, 40)) << "value " << c.value;
                else
                    EXPECT_GT (colourDistance (seen, pointer), 120) << "value " << c.value << ", angle " << other.angle;
            }
        }
    }

    TEST_P (FacePixels, HoveredKnobTicksTakeTheAccent)
    {
        // The major tick straight up on knob 0, drawn before the body.
        const juce::Point<float> tick = onKnob (0, 25.5f, 0.0f);
        const juce::Colour accent = colourOf (dorva::palette::accent);
        const juce::Colour soft = colourOf (dorva::palette::softAccent);

        const juce::Colour plain = nearestTo (paint (scale()), tick, soft);
        dorva::PanelProbe::hoverTarget (panel) = 0;
        const juce::Colour hovered = nearestTo (paint (scale()), tick, accent);

        EXPECT_TRUE (colourNear (plain, soft, 40));
        EXPECT_TRUE (colourNear (hovered, accent, 40));
        EXPECT_GT (colourDistance (plain, hovered), 20);
    }

    TEST_P (FacePixels, MatrixDiscsShowTheSignOfTheDepth)
    {
        const int positive = 32, negative = 41, empty = 50;
        set (positive, 1.0f);
        set (negative, -1.0f);
        set (empty, 0.0f);
        const juce::Image face = paint (scale());

        EXPECT_TRUE (colourNear (discProbe (face, positive), expectedDisc (colourOf (dorva::palette::accent), 1.0f), 6));
        EXPECT_TRUE (colourNear (discProbe (face, negative), expectedDisc (colourOf (dorva::palette::negative), -1.0f), 6));
        EXPECT_EQ (discProbe (face, empty), colourOf (dorva::palette::socketHole));

        // The sign is written over the disc's centre in the background colour.
        const Area cell = dorva::layout::cellArea (positive);
        const juce::Colour sign = nearestTo (face, { static_cast<float> (cell.x) + 21.0f, static_cast<float> (cell.y) + 21.0f },
                                             colourOf (dorva::palette::background));
        EXPECT_TRUE (colourNear (sign, colourOf (dorva::palette::background), 30));
    }

    TEST_P (FacePixels, PadPointSitsAtItsValues)
    {
        const juce::Colour accent = colourOf (dorva::palette::accent);

        // X = Y = 0 puts the point on the lower left corner of the pad, X = Y = 1 on the upper right.
        set (knob::x, 0.0f);
        set (knob::y, 0.0f);
        juce::Image face = paint (scale());
        EXPECT_EQ (pixel (face, 383.0f, 641.0f), accent);
        EXPECT_EQ (pixel (face, 388.0f, 646.0f), accent);
        EXPECT_NE (pixel (face, 720.0f, 509.0f), accent);

        set (knob::x, 1.0f);
        set (knob::y, 1.0f);
        face = paint (scale());
        EXPECT_EQ (pixel (face, 720.0f, 509.0f), accent);
        EXPECT_EQ (pixel (face, 715.0f, 504.0f), accent);
        EXPECT_NE (pixel (face, 383.0f, 641.0f), accent);

        // X = 0.25, Y = 0.5: 83 units right, 68.5 up (ties to even: 68).
        set (knob::x, 0.25f);
        set (knob::y, 0.5f);
        face = paint (scale());
        EXPECT_EQ (pixel (face, 469.0f, 576.0f), accent);
        EXPECT_EQ (pixel (face, 466.0f, 573.0f), accent);
    }

    TEST_P (FacePixels, TheLitLanguageButton)
    {
        const Area swedish = dorva::layout::languageButton (0), english = dorva::layout::languageButton (1);
        const juce::Colour accent = colourOf (dorva::palette::accent), frame = colourOf (dorva::palette::frame);
        const auto probe = [this] (const juce::Image& face, const Area& button, bool left)
        { return pixel (face, static_cast<float> (left ? button.x + 4 : button.right() - 5), static_cast<float> (button.y + 22)); };
        const auto plate = [] (const Area& area, juce::Colour base, const Area& button, bool left)
        { return plateColourAt (area.toFloat(), base, static_cast<float> (left ? button.x + 4 : button.right() - 5) + 0.5f,
                                static_cast<float> (button.y) + 22.5f); };

        reactor.setLanguage (Language::swedish);
        juce::Image face = paint (scale());
        EXPECT_TRUE (colourNear (probe (face, swedish, true), plate (swedish, accent, swedish, true), 4));
        EXPECT_TRUE (colourNear (probe (face, english, false), plate (dorva::layout::languageSwitch, frame, english, false), 4));

        reactor.setLanguage (Language::english);
        face = paint (scale());
        EXPECT_TRUE (colourNear (probe (face, english, false), plate (english, accent, english, false), 4));
        EXPECT_TRUE (colourNear (probe (face, swedish, true), plate (dorva::layout::languageSwitch, frame, swedish, true), 4));
    }

    TEST_P (FacePixels, ScopeTraceShowsTheRingOldestFirst)
    {
        // 509 samples: the slot written next, and so the oldest, is 128. Slots 128 to 255 hold +0.5
        // and are drawn first, at y = 669 - 9.5; slots 0 to 127 hold -0.5 and come after them.
        for (int i = 0; i < Reactor::scopeRingSize; ++i)
            ReactorProbe::scopeRing (reactor)[static_cast<std::size_t> (i)].store (i >= 128 ? 0.5f : -0.5f);
        ReactorProbe::sampleCounter (reactor).store (509u);

        const juce::Image face = paint (scale());
        const juce::Colour accent = colourOf (dorva::palette::accent);

        for (const float x : { 40.0f, 100.0f, 150.0f })
        {
            EXPECT_EQ (pixel (face, x, 659.25f), accent) << "x " << x;
            EXPECT_NE (pixel (face, x, 678.25f), accent) << "x " << x;
        }

        for (const float x : { 160.0f, 220.0f, 280.0f })
        {
            EXPECT_EQ (pixel (face, x, 678.25f), accent) << "x " << x;
            EXPECT_NE (pixel (face, x, 659.25f), accent) << "x " << x;
        }

        // Left of the trace's first point the strip is empty.
        EXPECT_NE (pixel (face, 24.0f, 659.25f), accent);
    }

    TEST_P (FacePixels, ProgramNameAndLanguageTexts)
    {
        reactor.setLanguage (Language::english);
        const juce::Image english = paint (scale());
        reactor.setLanguage (Language::swedish);
        const juce::Image swedish = paint (scale());

        // Translated: knob labels, section titles, column labels, buttons, the hint.
        const Area box = dorva::layout::sectionArea (1), title = dorva::layout::sectionTitle;
        const Area sectionTitle { box.x + title.x, box.y + title.y, title.width, title.height };

        for (const Area& area : { dorva::layout::knobLabel (0), sectionTitle, dorva::layout::columnLabel (0),
                                  dorva::layout::mutateButton, dorva::layout::resetButton, dorva::layout::statusLine })
            EXPECT_GT (differingPixels (english, swedish, area), 10) << area.x << ", " << area.y;

        // The same in both: row labels, the program name, X / Y, the footer and the maker line.
        for (const Area& area : { dorva::layout::rowLabel (2), dorva::layout::programName, dorva::layout::padLabel,
                                  dorva::layout::footer, dorva::layout::makerLine, dorva::layout::productTitle })
            EXPECT_EQ (differingPixels (english, swedish, area), 0) << area.x << ", " << area.y;

        // The program name is written in the bright text colour, and changes with the program.
        const Area name = dorva::layout::programName;
        const int s = juce::roundToInt (scale());
        int bright = 0;
        for (int y = name.y * s; y < name.bottom() * s; ++y)
            for (int x = name.x * s; x < name.right() * s; ++x)
                bright += colourDistance (swedish.getPixelAt (x, y), colourOf (dorva::palette::brightText)) < 40 ? 1 : 0;
        EXPECT_GT (bright, 40 * s * s);

        reactor.loadProgram (100);
        EXPECT_GT (differingPixels (paint (scale()), swedish, name), 10);
    }

    INSTANTIATE_TEST_SUITE_P (Editor, FacePixels, ::testing::Values (1.0f, 2.0f),
                              [] (const ::testing::TestParamInfo<float>& scaleInfo)
                              { return "Scale" + std::to_string (juce::roundToInt (scaleInfo.param)); });
}
