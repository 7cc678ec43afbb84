#include "../common/CaseName.h"
#include "../common/StateRecord.h"
#include "../common/Vst3State.h"
#include "HostedBundle.h"
#include "Lv2State.h"
#include "ProgramBank.h"

#include <functional>
#include <string>
#include <vector>

#include <cmath>

using namespace dorva;

// The same phrase through the hosted LV2 and the hosted VST3, each restored to the same program
// through its host's saved state: the same processor behind two wrappers, so the same samples.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int phraseBlocks = 320; // about 3.4 seconds: the notes and the echo's tail

    struct Event
    {
        int blockIndex;
        int sample;
        juce::MidiMessage message;
    };

    // Two overlapping notes (legato), the mod wheel and the pitch wheel moving, a third note
    // after a rest, then the tail.
    std::vector<Event> phrase()
    {
        std::vector<Event> events {
            { 0, 5, juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)) },
            { 30, 200, juce::MidiMessage::noteOn (1, 55, static_cast<juce::uint8> (70)) },
            { 60, 17, juce::MidiMessage::noteOff (1, 48) },
            { 90, 511, juce::MidiMessage::noteOff (1, 55) },
            { 120, 0, juce::MidiMessage::noteOn (2, 60, static_cast<juce::uint8> (127)) },
            { 170, 300, juce::MidiMessage::noteOff (2, 60) },
        };
        for (int b = 0; b < 80; b += 4)
        {
            events.push_back ({ b, 64, juce::MidiMessage::controllerEvent (1, 1, b * 127 / 80) });
            events.push_back ({ b + 2, 128, juce::MidiMessage::pitchWheel (1, 8192 + b * 100) });
        }
        return events;
    }

    // Both channels of the whole phrase, one channel after the other for each block.
    std::vector<float> play (juce::AudioPluginInstance& plugin)
    {
        const auto events = phrase();
        std::vector<float> samples;
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; b < phraseBlocks; ++b)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.blockIndex == b)
                    midi.addEvent (e.message, e.sample);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                samples.insert (samples.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
        }
        return samples;
    }

    Record programRecord (int program)
    {
        Record r;
        r.program = program;
        r.values = ProgramBank::makeProgram (program);
        return r;
    }

    struct SamePhrase
    {
        std::string name;
        int program;
    };

    void PrintTo (const SamePhrase& c, std::ostream* os) { *os << c.name; }

    class SameAudio : public ::testing::TestWithParam<SamePhrase>
    {
    };

    TEST_P (SameAudio, ThePhraseGivesTheSameSamplesThroughLv2AndVst3)
    {
        const auto record = programRecord (GetParam().program);

        auto lv2Plugin = loadBuiltLv2 (rate, block);
        auto vst3Plugin = loadBuiltVst3 (rate, block);
        ASSERT_NE (lv2Plugin, nullptr);
        ASSERT_NE (vst3Plugin, nullptr);

        // As a host opens a session: the state restored, then the instance prepared. (JUCE's LV2
        // host makes a new instance when it prepares, restored from the old one's state: prepared
        // first, the instance would start from the defaults as a restored state holds them.)
        lv2::restore (*lv2Plugin, lv2::withRecord (lv2::hostState (*lv2Plugin), record::bytesOf (record)));
        lv2Plugin->prepareToPlay (rate, block);
        const auto vst3State = vst3::hostStateFor (record::bytesOf (record));
        vst3Plugin->setStateInformation (vst3State.getData(), static_cast<int> (vst3State.getSize()));
        vst3Plugin->prepareToPlay (rate, block);

        const auto fromLv2 = play (*lv2Plugin);
        const auto fromVst3 = play (*vst3Plugin);
        ASSERT_EQ (fromLv2.size(), fromVst3.size());

        std::size_t differing = 0;
        std::size_t first = fromLv2.size();
        float largest = 0.0f;
        double energy = 0.0;
        for (std::size_t i = 0; i < fromLv2.size(); ++i)
        {
            energy += static_cast<double> (fromVst3[i]) * fromVst3[i];
            if (record::bitsOf (fromLv2[i]) != record::bitsOf (fromVst3[i]))
            {
                first = std::min (first, i);
                largest = std::max (largest, std::abs (fromLv2[i] - fromVst3[i]));
                ++differing;
            }
        }

        EXPECT_GT (energy, 1.0); // the phrase is heard
        EXPECT_EQ (differing, 0u) << "first at block " << first / (2 * block) << ", largest difference " << largest;
    }

    INSTANTIATE_TEST_SUITE_P (Programs, SameAudio, ::testing::Values (
        SamePhrase { "factory_0", 0 },
        SamePhrase { "factory_3", 3 },
        SamePhrase { "factory_6", 6 },
        SamePhrase { "generated_100", 100 },
        SamePhrase { "generated_263", 263 }),
        CaseName());
}
