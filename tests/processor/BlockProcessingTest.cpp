#include "TempoHead.h"
#include "ReactorProbe.h"
#include "CaseName.h"
#include "OutputCeiling.h"
#include "ReactorFixture.h"

#include <cmath>
#include <optional>

using namespace dorva;

// The audio callback as hosts drive it: sample-accurate events, controllers, tempo, the
// scope ring and the odd block sizes hosts send.

namespace
{
    struct ControllerCase
    {
        const char* name;
        juce::MidiMessage message;
        double pitchBend;
        double modWheel;
    };

    void PrintTo (const ControllerCase& c, std::ostream* os) { *os << c.name; }

    class Controllers : public ReactorFixture, public ::testing::WithParamInterface<ControllerCase>
    {
    };

    struct TempoCase
    {
        const char* name;
        std::optional<double> hostBpm;
        double expected;
    };

    void PrintTo (const TempoCase& c, std::ostream* os) { *os << c.name; }

    class Tempo : public ReactorFixture, public ::testing::WithParamInterface<TempoCase>
    {
    };

    TEST_P (Controllers, ReachTheEngine)
    {
        const auto& c = GetParam();
        send ({ c.message });
        EXPECT_DOUBLE_EQ (ReactorProbe::engine (reactor).pitchBend, c.pitchBend);
        EXPECT_DOUBLE_EQ (ReactorProbe::engine (reactor).modWheel, c.modWheel);
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, Controllers, ::testing::Values (
        ControllerCase { "wheel_centre", juce::MidiMessage::pitchWheel (1, 8192), 0.0, 0.0 },
        ControllerCase { "wheel_bottom", juce::MidiMessage::pitchWheel (3, 0), -2.0, 0.0 },
        ControllerCase { "wheel_top", juce::MidiMessage::pitchWheel (16, 16383), 8191.0 / 4096.0, 0.0 },
        ControllerCase { "mod_wheel_full", juce::MidiMessage::controllerEvent (1, 1, 127), 0.0, 1.0 },
        ControllerCase { "mod_wheel_half", juce::MidiMessage::controllerEvent (2, 1, 64), 0.0, 64.0 / 127.0 },
        ControllerCase { "sustain_pedal_ignored", juce::MidiMessage::controllerEvent (1, 64, 127), 0.0, 0.0 },
        ControllerCase { "aftertouch_ignored", juce::MidiMessage::channelPressureChange (1, 100), 0.0, 0.0 }),
        CaseName());

    TEST_P (Tempo, ComesFromThePlayHeadWithinItsLimits)
    {
        const auto& c = GetParam();
        TempoHead head (c.hostBpm);
        reactor.setPlayHead (&head);
        process (16);
        reactor.setPlayHead (nullptr);
        EXPECT_EQ (ReactorProbe::engine (reactor).tempo, c.expected);
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, Tempo, ::testing::Values (
        TempoCase { "ordinary", 133.5, 133.5 },
        TempoCase { "too_slow", 5.0, 10.0 },
        TempoCase { "too_fast", 900.0, 500.0 },
        TempoCase { "no_tempo_keeps_the_last", std::nullopt, 120.0 }),
        CaseName());

    TEST_F (ReactorFixture, TempoStaysWhenThePlayHeadStopsReportingIt)
    {
        TempoHead fast (200.0);
        TempoHead silent (std::nullopt);
        reactor.setPlayHead (&fast);
        process (8);
        reactor.setPlayHead (&silent);
        process (8);
        reactor.setPlayHead (nullptr);
        process (8);
        EXPECT_EQ (ReactorProbe::engine (reactor).tempo, 200.0);
    }

    TEST_F (ReactorFixture, AnEventActsFromItsOwnSampleOn)
    {
        process (64, { { 5, noteOn (57) } });
        const juce::AudioBuffer<float> together (buffer);
        const double levelTogether = ReactorProbe::engine (reactor).ampLevel;

        reactor.prepareToPlay (defaultRate, defaultBlock);
        process (5);
        juce::AudioBuffer<float> split (2, 64);
        split.copyFrom (0, 0, buffer, 0, 0, 5);
        split.copyFrom (1, 0, buffer, 1, 0, 5);
        process (59, { { 0, noteOn (57) } });
        split.copyFrom (0, 5, buffer, 0, 0, 59);
        split.copyFrom (1, 5, buffer, 1, 0, 59);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (together.getSample (ch, i), split.getSample (ch, i)) << ch << " " << i;

        EXPECT_EQ (ReactorProbe::engine (reactor).ampLevel, levelTogether);
        EXPECT_GT (levelTogether, 0.0);
    }

    TEST_F (ReactorFixture, EventsAtOrPastTheEndAreDroppedAndTheBufferCleared)
    {
        process (32, { { 32, noteOn (60) }, { 1000, noteOn (62) } });
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
        EXPECT_TRUE (midi.isEmpty());

        process (32, { { 31, noteOn (60) } });
        EXPECT_TRUE (ReactorProbe::engine (reactor).gate);
        EXPECT_TRUE (midi.isEmpty());
    }

    TEST_F (ReactorFixture, LongEventsAreSkipped)
    {
        const juce::uint8 sysex[] = { 0x90, 0x3c, 0x40 };
        process (8, { { 0, juce::MidiMessage::createSysExMessage (sysex, 3) } });
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
        EXPECT_EQ (ReactorProbe::heldNotes (reactor).count, 0);
    }

    TEST_F (ReactorFixture, ScopeRingTakesEveryFourthLeftSample)
    {
        constexpr float untouched = 7.0f;
        for (auto& slot : ReactorProbe::scopeRing (reactor))
            slot.store (untouched);

        send ({ noteOn (60, 127) });
        ReactorProbe::sampleCounter (reactor).store (0);
        for (auto& slot : ReactorProbe::scopeRing (reactor))
            slot.store (untouched);

        process (10);
        EXPECT_EQ (ReactorProbe::sampleCounter (reactor).load(), 10u);
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[0].load(), buffer.getSample (0, 0));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[1].load(), buffer.getSample (0, 4));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[2].load(), buffer.getSample (0, 8));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[3].load(), untouched);

        process (10);
        EXPECT_EQ (ReactorProbe::sampleCounter (reactor).load(), 20u);
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[3].load(), buffer.getSample (0, 2));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[4].load(), buffer.getSample (0, 6));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[5].load(), untouched);
    }

    TEST_F (ReactorFixture, ScopeRingWrapsAndTheCounterWrapsModuloTwoToTheThirtyTwo)
    {
        ReactorProbe::sampleCounter (reactor).store (0xFFFFFFFCu);
        ReactorProbe::scopeRing (reactor)[0].store (7.0f);
        ReactorProbe::scopeRing (reactor)[255].store (7.0f);
        process (8);
        EXPECT_EQ (ReactorProbe::sampleCounter (reactor).load(), 4u);
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[255].load(), buffer.getSample (0, 0));
        EXPECT_EQ (ReactorProbe::scopeRing (reactor)[0].load(), buffer.getSample (0, 4));
    }

    TEST_F (ReactorFixture, AZeroSampleBlockStillTakesParametersAndTempo)
    {
        TempoHead head (90.0);
        reactor.setPlayHead (&head);
        reactor.parameter (knob::cutoff).setValueNotifyingHost (0.75f);
        ReactorProbe::sampleCounter (reactor).store (123);

        process (0, { { 0, noteOn (60) } });
        reactor.setPlayHead (nullptr);

        EXPECT_EQ (ReactorProbe::engine (reactor).targets[knob::cutoff], 0.75f);
        EXPECT_EQ (ReactorProbe::engine (reactor).tempo, 90.0);
        EXPECT_EQ (ReactorProbe::sampleCounter (reactor).load(), 123u);
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
        EXPECT_TRUE (midi.isEmpty());
    }

    TEST_F (ReactorFixture, ParameterChangesReachTheEngineAtTheNextBlock)
    {
        process (4);
        reactor.parameter (knob::level).setValueNotifyingHost (0.1f);
        EXPECT_NE (ReactorProbe::engine (reactor).targets[knob::level], 0.1f);
        process (4);
        EXPECT_EQ (ReactorProbe::engine (reactor).targets[knob::level], 0.1f);
    }

    TEST_F (ReactorFixture, BlocksOfAnySizeAreRenderedWhole)
    {
        // Hosts send blocks shorter and longer than announced, and empty ones, and may prepare
        // again at another rate without releasing first.
        const int sizes[] = { 1, 17, 512, 0, 4096, 3, 333, 2048 };
        std::uint32_t expectedCount = 0;
        int note = 40;

        for (const double rate : { 48000.0, 44100.0, 96000.0 })
        {
            reactor.prepareToPlay (rate, defaultBlock);

            for (const int size : sizes)
            {
                std::vector<TimedMessage> events;
                if (size > 0)
                {
                    events.push_back ({ 0, noteOn (note) });
                    events.push_back ({ size / 2, juce::MidiMessage::pitchWheel (1, 12000) });
                    events.push_back ({ size - 1, noteOff (note) });
                }
                ++note;

                buffer.setSize (2, size, false, false, true);
                buffer.clear();
                process (size, events);
                expectedCount += static_cast<std::uint32_t> (size);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                    {
                        const float sample = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (sample));
                        ASSERT_LE (std::abs (sample), output::ceiling);
                    }
            }
        }

        EXPECT_EQ (ReactorProbe::sampleCounter (reactor).load(), expectedCount);
    }
}
