#include "../common/RawMidiSession.h"
#include "../common/CaseName.h"
#include "HostedPlugin.h"

using namespace dorva;

// Raw MIDI with data bytes of 0x80 and above, and messages cut short, through the built VST3.

namespace
{
    struct RawMidiCase
    {
        const char* name;
        void (*misbehave) (rawmidi::Session&);
    };

    void PrintTo (const RawMidiCase& c, std::ostream* os) { *os << c.name; }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int block) { return loadBuiltPlugin (rate, block); }

    class RawMidi : public ::testing::TestWithParam<RawMidiCase>
    {
    };
}

TEST_P (RawMidi, SurvivesAndPlaysOn)
{
    EXPECT_EXIT (rawmidi::run (load, GetParam().misbehave), ::testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Vst3, RawMidi, ::testing::Values (
    RawMidiCase { "each_malformed_message_alone", rawmidi::oneByOne },
    RawMidiCase { "a_storm_mixed_with_notes", rawmidi::storm }),
    CaseName());
