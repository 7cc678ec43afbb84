#include "RenderFixture.h"

#include "Palette.h"

#include <juce_graphics/juce_graphics.h>

using namespace dorva;

// --snapshot: the editor's face in a PNG file, painted without a window, at the width and in
// the language asked for, with the instrument set up as for a render.

namespace
{
    class Snapshot : public RenderFixture
    {
    protected:
        juce::Image snapshot (std::vector<std::string> arguments)
        {
            arguments.insert (arguments.begin(), { "--snapshot", scratch.path ("face.png") });
            const ToolResult result = runTool (arguments);
            EXPECT_EQ (result.exitCode, 0) << result.err;
            EXPECT_EQ (result.err, "");
            EXPECT_EQ (result.out, "");
            return juce::ImageFileFormat::loadFrom (scratch.file ("face.png"));
        }

        // The lit language button shows the accent colour beside its text.
        static bool lit (const juce::Image& face, int button)
        {
            const float scale = static_cast<float> (face.getWidth()) / 1060.0f;
            const juce::Colour c = face.getPixelAt (juce::roundToInt ((237.0f + 34.0f * static_cast<float> (button)) * scale),
                                                    juce::roundToInt (36.0f * scale));
            return c.getRed() - c.getBlue() > 100;
        }
    };

    TEST_F (Snapshot, PaintsTheFaceAtTheDefaultWidthInSwedish)
    {
        const juce::Image face = snapshot ({});
        ASSERT_TRUE (face.isValid());
        EXPECT_EQ (face.getWidth(), 1060);
        EXPECT_EQ (face.getHeight(), 690);
        EXPECT_TRUE (lit (face, 0));
        EXPECT_FALSE (lit (face, 1));
        EXPECT_EQ (face.getPixelAt (305, 300), juce::Colour (dorva::palette::canvasFill));
        EXPECT_EQ (scratch.names(), juce::StringArray ({ "face.png", "phrase.mid" }));
    }

    TEST_F (Snapshot, TakesTheWidthAndTheLanguageAskedFor)
    {
        const juce::Image face = snapshot ({ "--english", "--width", "1500" });
        ASSERT_TRUE (face.isValid());
        EXPECT_EQ (face.getWidth(), 1500);
        EXPECT_EQ (face.getHeight(), 976);
        EXPECT_TRUE (lit (face, 1));
        EXPECT_FALSE (lit (face, 0));
    }

    TEST_F (Snapshot, ShowsTheProgramAndTheSettings)
    {
        const juce::Image first = snapshot ({});
        const juce::Image other = snapshot ({ "--program", "40", "--set", "0=1" });
        ASSERT_TRUE (first.isValid() && other.isValid());

        // Knob 0's pointer at 1 points to the lower right of its centre (52, 158).
        const juce::Colour pointer (dorva::palette::pointer);
        const auto bright = [&] (const juce::Image& face, int x, int y)
        { return face.getPixelAt (x, y).getBrightness() > pointer.getBrightness() * 0.8f; };
        EXPECT_TRUE (bright (other, 61, 169));
        EXPECT_FALSE (bright (first, 61, 169));

        int differing = 0;
        for (int y = 15; y < 55; ++y)
            for (int x = 357; x < 666; ++x)
                differing += first.getPixelAt (x, y) != other.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 20);
    }

    TEST_F (Snapshot, TheScopeIsFlatWithoutTheDemoAndShowsItsEndWithIt)
    {
        const juce::Image flat = snapshot ({});
        const juce::Image demo = snapshot ({ "--demo" });
        // Pixels the trace's accent colour reaches, against the nearly black plate.
        const auto traced = [] (const juce::Image& face, int x, int y)
        {
            const juce::Colour c = face.getPixelAt (x, y);
            return c.getRed() > 110 && c.getRed() - c.getBlue() > 50;
        };

        // A flat trace lies on the centre line y = 669; the demo's end moves away from it.
        int onCentre = 0, flatOffCentre = 0, demoOffCentre = 0;
        for (int x = 28; x < 284; ++x)
        {
            onCentre += traced (flat, x, 668) && traced (flat, x, 669) ? 1 : 0;
            for (int y = 652; y < 687; ++y)
                if (y < 666 || y > 671)
                {
                    flatOffCentre += traced (flat, x, y) ? 1 : 0;
                    demoOffCentre += traced (demo, x, y) ? 1 : 0;
                }
        }

        EXPECT_GT (onCentre, 250);
        EXPECT_EQ (flatOffCentre, 0);
        EXPECT_GT (demoOffCentre, 20);
    }

    TEST_F (Snapshot, ReplacesAnEarlierFileWhole)
    {
        ASSERT_TRUE (scratch.file ("face.png").replaceWithText ("an older file"));
        const juce::Image face = snapshot ({ "--width", "795" });
        ASSERT_TRUE (face.isValid());
        EXPECT_EQ (face.getWidth(), 795);
        EXPECT_EQ (face.getHeight(), 518);
        EXPECT_EQ (scratch.names(), juce::StringArray ({ "face.png", "phrase.mid" }));
    }
}
