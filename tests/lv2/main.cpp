#include "../common/DesktopAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Runs with a home folder of its own: JUCE's LV2 host also scans ~/.lv2, where an installed
// copy of the bundle would stand in for the built one, and the editor writes its settings there.
int main (int argc, char** argv)
{
    // A name of its own: CTest starts many of these processes at once.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dorva-lv2-home-" + juce::Uuid().toString());
    if (home.exists() || ! home.createDirectory() || setenv ("HOME", home.getFullPathName().toRawUTF8(), 1) != 0)
        return 1;

    int status = 0;
    {
        const dorva::DesktopAtoms desktop;
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        status = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return status;
}
