#include "PanelProbe.h"
#include "ReactorProbe.h"
#include "CaseName.h"
#include "FaceFixture.h"
#include "Window.h"
#include "WindowSize.h"

#include <string>

using namespace dorva;

// The panel keeps the parts that depend on nothing live in an image of the device's pixels and
// draws the live parts over it. The picture must be the one a pass over everything draws, at
// whole and fractional scales, after hovering, a language change and a resize.

namespace
{
    class FixedLayer : public ::testing::TestWithParam<WindowSize>
    {
    protected:
        void SetUp() override
        {
            reactor.loadProgram (3);
            for (int i = 0; i < Reactor::scopeRingSize; ++i)
                ReactorProbe::scopeRing (reactor)[static_cast<std::size_t> (i)].store (0.7f * std::sin (0.3f * static_cast<float> (i)));
            window.setSize (GetParam().width, GetParam().height);
        }

        // The whole window as the host's repaint draws it.
        juce::Image paintWindow (bool keepsFixedLayer)
        {
            dorva::PanelProbe::keepsLayers (window.panel) = keepsFixedLayer;
            juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
            return image;
        }

        // Compares a frame with the fixed layer against one drawn from scratch.
        void expectSamePicture (const std::string& when)
        {
            expectSamePixels (paintWindow (false), paintWindow (true), when, "with the fixed layer");
        }

        Reactor reactor;
        dorva::Window window { reactor };
    };

    TEST_P (FixedLayer, GivesThePictureOfAPassOverEverything)
    {
        expectSamePicture ("first frame");

        dorva::PanelProbe::hoverTarget (window.panel) = 13; // a knob
        expectSamePicture ("hovered knob");

        dorva::PanelProbe::hoverTarget (window.panel) = 45; // a cell
        reactor.setParameterValue (45, -0.6f);
        expectSamePicture ("hovered cell");

        reactor.setLanguage (Language::english);
        expectSamePicture ("after a language change");

        reactor.loadProgram (200);
        reactor.setParameterValue (knob::x, 1.0f);
        reactor.setParameterValue (knob::y, 0.0f);
        expectSamePicture ("after a program load");

        window.setSize (1200, 690);
        expectSamePicture ("after a resize to 1200 x 690");

        window.setSize (1500, 976);
        expectSamePicture ("after a resize to 1500 x 976");
    }

    TEST_P (FixedLayer, HoverMovingBetweenControlsGivesThePictureOfAPassOverEverything)
    {
        expectSamePicture ("first frame");

        // Knob to knob, knob to cell, cell to cell, edge controls, and off again.
        for (const int target : { 0, 1, 31, 32, 95, 40, 7, -1, 88, -1 })
        {
            dorva::PanelProbe::hoverTarget (window.panel) = target;
            expectSamePicture ("hovering " + std::to_string (target));
        }
    }

    INSTANTIATE_TEST_SUITE_P (Editor, FixedLayer, ::testing::Values (
        WindowSize { "Canvas", 1060, 690 },
        WindowSize { "Double", 2120, 1380 },
        WindowSize { "FractionalOffset", 1500, 976 },
        WindowSize { "Bands", 1200, 690 },
        WindowSize { "Smallest", 795, 518 },
        WindowSize { "OddScale", 1333, 868 }), CaseName {});

    TEST (FixedLayerKept, LivePartsStillFollowEveryChange)
    {
        // A value changes between two frames: the second, over the layer the first built, shows it
        // as a frame from scratch does.
        Reactor reactor;
        dorva::Panel panel (reactor);
        const juce::Image before = paintFace (panel);
        reactor.setParameterValue (0, 0.9f);
        const juce::Image after = paintFace (panel);
        dorva::PanelProbe::keepsLayers (panel) = false;
        const juce::Image scratch = paintFace (panel);

        int differing = 0, changed = 0;
        for (int y = 0; y < 690; ++y)
            for (int x = 0; x < 1060; ++x)
            {
                differing += after.getPixelAt (x, y) != scratch.getPixelAt (x, y) ? 1 : 0;
                changed += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
            }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (changed, 20);
    }
}
