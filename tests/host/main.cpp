#include "../common/DesktopAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const dorva::DesktopAtoms desktop; // before JUCE opens the display and looks the atoms up
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    // A case that runs in a child process starts this program afresh instead of forking it:
    // the hosted module keeps threads of its own.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
