#include "PanelProbe.h"
#include "FaceFixture.h"

using namespace dorva;

// The face follows the Reactor within one frame, with no listener between them: a host's
// parameter change, a program load, a state restore and the language flag.

namespace
{
    int differingPixels (const juce::Image& a, const juce::Image& b, dorva::layout::Area area)
    {
        int count = 0;

        for (int y = area.y; y < area.bottom(); ++y)
            for (int x = area.x; x < area.right(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    }

    const dorva::layout::Area knobZero = dorva::layout::knobArea (0);
    const dorva::layout::Area cellZero = dorva::layout::cellArea (32);
}

TEST_F (FaceFixture, AHostParameterChangeShowsInTheNextFrame)
{
    set (knob::shapeA, 0.2f);
    set (32, 0.0f);
    const juce::Image before = paint();

    // The host writes the values the way automation does, without a gesture.
    reactor.parameter (knob::shapeA).setValueNotifyingHost (0.8f);
    reactor.parameter (32).setValueNotifyingHost (reactor.parameter (32).convertTo0to1 (0.6f));
    const juce::Image after = paint();

    EXPECT_GT (differingPixels (before, after, knobZero), 20);
    EXPECT_GT (differingPixels (before, after, cellZero), 20);
    EXPECT_EQ (differingPixels (before, after, dorva::layout::knobArea (1)), 0);
}

TEST_F (FaceFixture, AProgramLoadAndAStateRestoreShowInTheNextFrame)
{
    const juce::Image first = paint();

    reactor.loadProgram (137);
    const juce::Image loaded = paint();
    EXPECT_GT (differingPixels (first, loaded, dorva::layout::programName), 20);

    Reactor other;
    other.loadProgram (42);
    other.parameter (knob::shapeA).setValueNotifyingHost (0.05f);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    Reactor reference;
    reference.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    dorva::Panel referencePanel (reference);

    reactor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const juce::Image restored = paint();
    EXPECT_GT (differingPixels (loaded, restored, dorva::layout::programName), 20);
    EXPECT_GT (differingPixels (loaded, restored, knobZero), 20);

    // What it shows is what a new panel on the restored state shows.
    const juce::Image expected = paintFace (referencePanel);
    EXPECT_EQ (differingPixels (expected, restored, { 0, 0, 1060, 640 }), 0);
}

TEST_F (FaceFixture, TheLanguageFollowsTheFlagWithinOneFrame)
{
    reactor.setLanguage (languageOfFlag (false));
    const juce::Image swedish = paint();
    reactor.setLanguage (languageOfFlag (true));
    const juce::Image english = paint();
    reactor.setLanguage (languageOfFlag (false));
    const juce::Image again = paint();

    EXPECT_GT (differingPixels (swedish, english, dorva::layout::languageSwitch), 50);
    EXPECT_GT (differingPixels (swedish, english, dorva::layout::matrixTitle), 20);
    EXPECT_EQ (differingPixels (swedish, again, { 0, 0, 1060, 690 }), 0);
}

TEST_F (FaceFixture, PaintingChangesNothingItReads)
{
    reactor.loadProgram (9);
    const Patch before = reactor.currentPatch();
    dorva::PanelProbe::hoverTarget (panel) = 40;
    paint();
    paint (2.0f);

    EXPECT_EQ (reactor.currentPatch(), before);
    EXPECT_EQ (reactor.currentProgram.load(), 9);
    EXPECT_EQ (dorva::PanelProbe::hoverTarget (panel), 40);
    EXPECT_EQ (dorva::PanelProbe::dragTarget (panel), -1);
}
