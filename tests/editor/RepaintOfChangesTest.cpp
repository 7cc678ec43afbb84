#include "CaseName.h"
#include "FaceFixture.h"
#include "PanelMouse.h"
#include "PanelProbe.h"
#include "ReactorProbe.h"
#include "WindowSize.h"

#include <cstring>
#include <random>
#include <string>

using namespace dorva;

// The panel asks only for the boxes of what changed at each tick. Painting just those regions,
// the way JUCE's peer does, into a picture kept between frames must give at every frame the
// picture a paint of everything from scratch gives. Random sequences of changes drive it; a
// failing run prints the number its changes were drawn from, and --gtest_random_seed=N plays
// that run again.

namespace
{
    // Stands where a peer would: the areas asked for on the top-level component are collected
    // here instead of going to a window on the screen.
    class AskedAreas : public juce::CachedComponentImage
    {
    public:
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            areas.add (area);
            return false;
        }
        void releaseResources() override {}

        juce::RectangleList<int> areas;
    };

    class RepaintOfChanges : public ::testing::TestWithParam<WindowSize>
    {
    protected:
        void SetUp() override
        {
            desk.setBounds (0, 0, layout::maximumWidth + 100, layout::maximumHeight + 100);
            desk.setCachedComponentImage (asked); // the desk owns it from here
            desk.addAndMakeVisible (window);
            desk.setVisible (true);
            window.setSize (GetParam().width, GetParam().height);
            hideResizer();
            screen = juce::Image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());

            for (int i = 0; i < 3; ++i)
            {
                Reactor other;
                other.loadProgram (40 + 70 * i);
                other.setParameterValue (60, -0.75f);
                other.getStateInformation (states[static_cast<std::size_t> (i)]);
            }
        }

        // One frame as JUCE's peer paints it: the areas asked for since the last frame, in one
        // image of their bounds with its origin at their top left, clipped to them, each then
        // copied to the screen.
        void paintAskedAreas()
        {
            juce::RectangleList<int> region (asked->areas);
            asked->areas.clear();
            region.clipTo (window.getLocalBounds());

            if (region.isEmpty())
                return;

            const auto total = region.getBounds();
            juce::Image image (juce::Image::ARGB, total.getWidth(), total.getHeight(), true, juce::SoftwareImageType());
            juce::RectangleList<int> local (region);
            local.offsetAll (-total.getX(), -total.getY());

            {
                juce::LowLevelGraphicsSoftwareRenderer context (image, -total.getPosition(), local);
                juce::Graphics g (context);
                window.paintEntireComponent (g, true);
            }

            for (const auto& r : region)
            {
                const juce::Image::BitmapData from (image, r.getX() - total.getX(), r.getY() - total.getY(), r.getWidth(),
                                                    r.getHeight(), juce::Image::BitmapData::readOnly);
                juce::Image::BitmapData to (screen, r.getX(), r.getY(), r.getWidth(), r.getHeight(), juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < r.getHeight(); ++y)
                    std::memcpy (to.getLinePointer (y), from.getLinePointer (y), static_cast<std::size_t> (r.getWidth() * from.pixelStride));
            }
        }

        // Frames until nothing more is asked for: a paint may ask for the rest of a box it drew.
        void paintUntilSettled()
        {
            for (int frame = 0; frame < 4 && ! asked->areas.isEmpty(); ++frame)
                paintAskedAreas();

            EXPECT_TRUE (asked->areas.isEmpty());
        }

        juce::Image paintFromScratch()
        {
            PanelProbe::keepsLayers (window.panel) = false;
            juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics g (image);
                window.paintEntireComponent (g, true);
            }
            PanelProbe::keepsLayers (window.panel) = true;
            return image;
        }

        void expectScreenAsFromScratch (const std::string& when)
        {
            expectSamePixels (paintFromScratch(), screen, when, "on the screen");
        }

        void resize (int width)
        {
            if (width == window.getWidth())
                return;

            window.setSize (width, dorva::Window::heightForWidth (width));
            hideResizer();
            screen = juce::Image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
        }

        // JUCE's resizer corner lies over the panel and draws its stripes under each clip as it
        // is given; only the panel's own pixels are the subject here. The window shows the
        // corner again at every resize.
        void hideResizer()
        {
            for (auto* child : window.getChildren())
                if (child != &window.panel)
                    child->setVisible (false);
        }

        void fillScope (float amplitude, float rate)
        {
            auto& ring = ReactorProbe::scopeRing (reactor);
            for (int i = 0; i < Reactor::scopeRingSize; ++i)
                ring[static_cast<std::size_t> (i)].store (amplitude * std::sin (rate * static_cast<float> (i)));
            ReactorProbe::sampleCounter (reactor).fetch_add (512);
        }

        Reactor reactor;
        juce::Component desk;
        AskedAreas* asked = new AskedAreas(); // owned by the desk
        dorva::Window window { reactor };
        PanelMouse mouse { window.panel };
        juce::Image screen;
        std::array<juce::MemoryBlock, 3> states;
        bool pressed = false;
    };

    TEST_P (RepaintOfChanges, GivesAtEveryFrameThePictureOfAPaintFromScratch)
    {
        const auto flag = static_cast<std::uint32_t> (GTEST_FLAG_GET (random_seed));
        const std::uint32_t runNumber = flag != 0 ? flag : 1 + std::random_device {}() % 99999; // within the flag's range
        SCOPED_TRACE ("run " + std::to_string (runNumber) + " (again with --gtest_random_seed=" + std::to_string (runNumber) + ")");
        std::mt19937 random (runNumber);
        const auto below = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };
        const auto between = [&random] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (random); };

        window.panel.timerCallback();
        paintUntilSettled();
        expectScreenAsFromScratch ("first frame");

        for (int step = 0; step < 60 && ! HasFailure(); ++step)
        {
            std::string what;
            const int changes = 1 + below (3);

            for (int c = 0; c < changes; ++c)
            {
                switch (below (12))
                {
                    case 0:
                    {
                        const int index = below (parameterCount);
                        reactor.parameter (index).setValueNotifyingHost (between (0.0f, 1.0f));
                        what += " host writes " + std::to_string (index);
                        break;
                    }
                    case 1:
                    {
                        const int program = below (ProgramBank::programCount);
                        reactor.loadProgram (program);
                        what += " loads program " + std::to_string (program);
                        break;
                    }
                    case 2:
                    {
                        const auto& state = states[static_cast<std::size_t> (below (3))];
                        reactor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                        what += " restores a state";
                        break;
                    }
                    case 3:
                        reactor.setLanguage (below (2) == 0 ? Language::swedish : Language::english);
                        what += " sets a language";
                        break;
                    case 4:
                    case 5:
                    {
                        const int x = below (layout::canvasWidth), y = below (layout::canvasHeight);
                        if (below (5) == 0)
                            mouse.leave();
                        else
                            mouse.move (x, y);
                        what += " moves the mouse to " + std::to_string (x) + ", " + std::to_string (y);
                        break;
                    }
                    case 6:
                    {
                        // A press on a knob, a cell or the pad, dragged on in later steps.
                        const int control = below (parameterCount + 1);
                        const auto box = control == parameterCount ? layout::padArea
                                       : control < knobCount      ? layout::knobArea (control)
                                                                  : layout::cellArea (control);
                        const int x = box.x + below (box.width), y = box.y + below (box.height);
                        mouse.press (x, y);
                        pressed = true;
                        what += " presses at " + std::to_string (x) + ", " + std::to_string (y);
                        break;
                    }
                    case 7:
                    {
                        const int x = below (layout::canvasWidth), y = below (layout::canvasHeight);
                        if (pressed && below (3) == 0)
                        {
                            mouse.release (x, y);
                            pressed = false;
                            what += " releases";
                        }
                        else if (pressed)
                        {
                            mouse.drag (x, y);
                            what += " drags to " + std::to_string (x) + ", " + std::to_string (y);
                        }
                        break;
                    }
                    case 8:
                    {
                        // Now and then a trace far beyond the scope's box, over the sections above it.
                        const float amplitude = below (4) == 0 ? between (1.5f, 4.0f) : between (0.05f, 1.2f);
                        fillScope (amplitude, between (0.02f, 0.6f));
                        what += " fills the scope";
                        break;
                    }
                    case 9:
                        fillScope (0.0f, 0.0f);
                        what += " empties the scope";
                        break;
                    case 10:
                    {
                        const int width = below (3) == 0 ? layout::minimumWidth + below (layout::maximumWidth - layout::minimumWidth + 1)
                                                         : GetParam().width;
                        resize (width);
                        what += " resizes to " + std::to_string (width);
                        break;
                    }
                    default:
                    {
                        // Nothing changed since the last frame: the tick asks for nothing.
                        if (c == 0)
                        {
                            window.panel.timerCallback();
                            EXPECT_TRUE (asked->areas.isEmpty()) << "a tick with nothing changed asked for " << asked->areas.getBounds().toString();
                            what += " changes nothing";
                        }
                        break;
                    }
                }
            }

            window.panel.timerCallback();
            paintUntilSettled();
            expectScreenAsFromScratch ("step " + std::to_string (step) + " at " + window.getBounds().toString().toStdString() + ":" + what);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Editor, RepaintOfChanges, ::testing::Values (
        WindowSize { "Canvas", 1060, 690 },
        WindowSize { "Double", 2120, 1380 },
        WindowSize { "FractionalOffset", 1500, 976 }), CaseName {});
}
