#include "../common/RawMidiSession.h"
#include "../common/CaseName.h"
#include "HostedBundle.h"

using namespace dorva;

// Raw MIDI with data bytes of 0x80 and above, and messages cut short, through the built LV2.

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int block) { return loadBuiltLv2 (rate, block); }

    class RawMidi : public ::testing::TestWithParam<rawmidi::Case>
    {
    };

    TEST_P (RawMidi, SurvivesAndPlaysOn)
    {
        EXPECT_EXIT (rawmidi::run (load, GetParam().misbehave), ::testing::ExitedWithCode (0), "");
    }

    INSTANTIATE_TEST_SUITE_P (Lv2, RawMidi, ::testing::ValuesIn (rawmidi::cases), CaseName());
}
