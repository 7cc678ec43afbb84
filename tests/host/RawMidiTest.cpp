#include "../common/RawMidiSession.h"
#include "../common/CaseName.h"
#include "HostedPlugin.h"

using namespace dorva;

// Raw MIDI with data bytes of 0x80 and above, and messages cut short, through the built VST3.

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int block) { return loadBuiltPlugin (rate, block); }

    class RawMidi : public ::testing::TestWithParam<rawmidi::Case>
    {
    };

    TEST_P (RawMidi, SurvivesAndPlaysOn)
    {
        EXPECT_EXIT (rawmidi::run (load, GetParam().misbehave), ::testing::ExitedWithCode (0), "");
    }

    INSTANTIATE_TEST_SUITE_P (Vst3, RawMidi, ::testing::ValuesIn (rawmidi::cases), CaseName());
}
