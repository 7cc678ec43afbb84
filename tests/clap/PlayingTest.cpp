#include "../common/CaseName.h"
#include "../common/CountingHooks.h"
#include "../common/OutputCeiling.h"
#include "../host/HostedPlugin.h"
#include "ClapHost.h"
#include "Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace dorva;
using namespace dorva::claptest;

// The instrument played through CLAP: the same samples as the VST3 for the same events, the
// host's automation at its sample, values from the host held to the parameters' rules, a
// misbehaving host survived, and an audio thread that neither allocates nor locks.

namespace
{
    constexpr double rate = 48000.0;
    constexpr float audible = 0.01f;
    constexpr std::uint8_t noteOn = 0x90, noteOff = 0x80, controller = 0xb0, wheel = 0xe0;

    // A phrase of notes over half a second, with a bend and the modulation wheel.
    struct PhraseEvent
    {
        int at;
        std::uint8_t status, data1, data2;
    };

    const std::vector<PhraseEvent> phrase {
        { 10, noteOn, 60, 100 }, { 3000, noteOn, 64, 80 }, { 5000, controller, 1, 90 }, { 9000, noteOff, 64, 0 },
        { 12000, wheel, 0, 100 }, { 15000, noteOn, 67, 127 }, { 15000, noteOff, 60, 0 }, { 20000, noteOff, 67, 64 },
    };
    constexpr int phraseLength = 24000;

    struct Rendered
    {
        std::vector<float> left, right;
    };

    Rendered throughVst3 (int block)
    {
        auto plugin = loadBuiltPlugin (rate, block);
        Rendered out;
        if (plugin == nullptr)
            return out;
        plugin->prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (2, block);

        for (int start = 0; start < phraseLength; start += block)
        {
            juce::MidiBuffer midi;
            for (const auto& e : phrase)
                if (e.at >= start && e.at < start + block)
                    midi.addEvent (juce::MidiMessage (e.status, e.data1, e.data2), e.at - start);
            buffer.clear();
            plugin->processBlock (buffer, midi);
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
        }
        plugin->releaseResources();
        return out;
    }

    // CLAP's own note events for the notes when `clapNotes`, else every event as MIDI.
    Rendered throughClap (int block, bool clapNotes)
    {
        Host host;
        Rendered out;
        if (! host.create() || ! host.activate (rate, static_cast<std::uint32_t> (block)))
            return out;
        InputEvents events;

        for (int start = 0; start < phraseLength; start += block)
        {
            events.clear();
            for (const auto& e : phrase)
            {
                if (e.at < start || e.at >= start + block)
                    continue;
                const auto at = static_cast<std::uint32_t> (e.at - start);
                if (clapNotes && e.status == noteOn)
                    events.note (CLAP_EVENT_NOTE_ON, at, e.data1, e.data2 / 127.0);
                else if (clapNotes && e.status == noteOff)
                    events.note (CLAP_EVENT_NOTE_OFF, at, e.data1, e.data2 / 127.0);
                else
                    events.midi (at, e.status, e.data1, e.data2);
            }
            host.process (static_cast<std::uint32_t> (block), events);
            out.left.insert (out.left.end(), host.left.begin(), host.left.end());
            out.right.insert (out.right.end(), host.right.begin(), host.right.end());
        }
        return out;
    }

}

// Named, not anonymous: a test's base class must not be of a type only this file can see.
namespace dorva::claptest
{
    struct SameAudioCase
    {
        const char* name;
        int block;
        bool clapNotes;
    };

    inline void PrintTo (const SameAudioCase& c, std::ostream* os) { *os << c.name; }

    class SameAudio : public ::testing::TestWithParam<SameAudioCase>
    {
    };
}

TEST_P (SameAudio, AsTheVst3SampleForSample)
{
    const auto& c = GetParam();
    const auto vst3 = throughVst3 (c.block);
    const auto clap = throughClap (c.block, c.clapNotes);
    ASSERT_FALSE (vst3.left.empty());
    ASSERT_EQ (clap.left.size(), vst3.left.size());

    float loudest = 0.0f;
    for (std::size_t i = 0; i < vst3.left.size(); ++i)
    {
        ASSERT_EQ (clap.left[i], vst3.left[i]) << "left, sample " << i;
        ASSERT_EQ (clap.right[i], vst3.right[i]) << "right, sample " << i;
        loudest = std::max (loudest, std::abs (vst3.left[i]));
    }
    EXPECT_GT (loudest, audible);
}

INSTANTIATE_TEST_SUITE_P (Clap, SameAudio, ::testing::Values (
    SameAudioCase { "clap_notes_block_512", 512, true },
    SameAudioCase { "midi_block_512", 512, false },
    SameAudioCase { "clap_notes_block_64", 64, true },
    SameAudioCase { "midi_block_333", 333, false }),
    CaseName());

namespace
{
    // A held note for three blocks of 512, then a fourth with `events`: its samples.
    std::vector<float> fourthBlock (const std::function<void (InputEvents&)>& events)
    {
        Host host;
        if (! host.create() || ! host.activate (rate, 512))
            return {};
        InputEvents in;
        in.note (CLAP_EVENT_NOTE_ON, 0, 57, 0.8);
        host.process (512, in);
        in.clear();
        host.process (512, in);
        host.process (512, in);
        events (in);
        host.process (512, in);
        return host.left;
    }
}

TEST (ClapAutomation, AValueAtSample200ChangesTheOutputFromSample200)
{
    const auto plain = fourthBlock ([] (InputEvents&) {});
    const auto moved = fourthBlock ([] (InputEvents& in) { in.value (200, knob::level, 0.0); });
    ASSERT_EQ (plain.size(), 512u);
    ASSERT_EQ (moved.size(), 512u);

    const auto first = std::mismatch (plain.begin(), plain.end(), moved.begin()).first - plain.begin();
    EXPECT_EQ (first, 200);
    EXPECT_LT (std::abs (moved.back()), std::abs (plain.back()) * 0.9f + 1.0e-6f);
}

TEST (ClapAutomation, FlushTakesValuesWithAndWithoutProcessing)
{
    Host host;
    ASSERT_TRUE (host.create());
    InputEvents in;
    in.value (0, knob::cutoff, 0.25);
    host.flush (in); // not active: on the main thread
    EXPECT_FLOAT_EQ (static_cast<float> (host.value (knob::cutoff)), 0.25f);

    ASSERT_TRUE (host.activate (rate, 512));
    in.clear();
    in.value (0, knob::cutoff, 0.75);
    host.flush (in); // active, between blocks: on the audio thread
    EXPECT_FLOAT_EQ (static_cast<float> (host.value (knob::cutoff)), 0.75f);
    EXPECT_TRUE (host.sent.empty()); // the host's own values are not sent back
}

namespace dorva::claptest
{
    struct HostValueCase
    {
        const char* name;
        int index;
        double value;
        double expected; // NaN: the value it had
    };

    inline void PrintTo (const HostValueCase& c, std::ostream* os) { *os << c.name; }

    class HostValues : public ::testing::TestWithParam<HostValueCase>
    {
    };
}

namespace
{

    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
}

// The VST3's rules for what a host writes: limited to the range, a value that is not a number
// changes nothing.
TEST_P (HostValues, AreHeldToTheParametersRules)
{
    const auto& c = GetParam();
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.activate (rate, 512));
    const double before = host.value (static_cast<clap_id> (c.index));

    InputEvents in;
    in.value (100, static_cast<clap_id> (c.index), c.value);
    host.process (512, in);

    const double expected = std::isnan (c.expected) ? before : c.expected;
    EXPECT_NEAR (host.value (static_cast<clap_id> (c.index)), expected, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Clap, HostValues, ::testing::Values (
    HostValueCase { "knob_nan", knob::cutoff, notANumber, notANumber },
    HostValueCase { "knob_plus_infinity", knob::cutoff, infinity, 1.0 },
    HostValueCase { "knob_minus_infinity", knob::cutoff, -infinity, 0.0 },
    HostValueCase { "knob_above_1", knob::cutoff, 1.5, 1.0 },
    HostValueCase { "depth_below_minus_1", 60, -2.0, -1.0 },
    HostValueCase { "depth_nan", 60, notANumber, notANumber },
    HostValueCase { "depth_in_range", 60, -0.5, -0.5 }),
    CaseName());

namespace dorva::claptest
{
    struct HostileCase
    {
        const char* name;
        std::function<void (Host&)> misbehave;
    };

    inline void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }

    class HostileHost : public ::testing::TestWithParam<HostileCase>
    {
    };
}

namespace
{

    bool finite (const Host& host)
    {
        const auto ok = [] (float s) { return std::isfinite (s) && std::abs (s) <= output::ceiling; };
        return std::all_of (host.left.begin(), host.left.end(), ok) && std::all_of (host.right.begin(), host.right.end(), ok);
    }

    // A block of 512 with what `fill` adds.
    std::function<void (Host&)> block (std::function<void (InputEvents&)> fill, std::uint32_t frames = 512)
    {
        return [fill, frames] (Host& host)
        {
            InputEvents in;
            in.note (CLAP_EVENT_NOTE_ON, 0, 60, 1.0);
            fill (in);
            for (int b = 0; b < 20; ++b)
            {
                host.process (frames, in);
                in.clear();
            }
        };
    }

    void everyValue (InputEvents& in, double value)
    {
        for (clap_id i = 0; i < static_cast<clap_id> (parameterCount); ++i)
            in.value (i * 5, i, value);
    }
}

TEST_P (HostileHost, SurvivesAndPlaysOn)
{
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.activate (rate, 512));
    GetParam().misbehave (host);
    EXPECT_TRUE (finite (host));

    // Then an ordinary note, which must be heard.
    InputEvents in;
    for (clap_id i = 0; i < static_cast<clap_id> (parameterCount); ++i)
        in.value (0, i, defaultPatch()[static_cast<int> (i)]);
    in.midi (0, controller, 123, 0);
    in.midi (0, wheel, 0, 64);
    in.midi (0, controller, 1, 0);
    host.process (512, in);
    in.clear();
    in.note (CLAP_EVENT_NOTE_ON, 0, 60, 0.8);
    float heard = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        host.process (512, in);
        in.clear();
        ASSERT_TRUE (finite (host)) << "block " << b;
        for (float s : host.left)
            heard = std::max (heard, std::abs (s));
    }
    EXPECT_GT (heard, audible);
}

INSTANTIATE_TEST_SUITE_P (Clap, HostileHost, ::testing::Values (
    HostileCase { "values_nan", block ([] (InputEvents& in) { everyValue (in, notANumber); }) },
    HostileCase { "values_plus_infinity", block ([] (InputEvents& in) { everyValue (in, infinity); }) },
    HostileCase { "values_minus_infinity", block ([] (InputEvents& in) { everyValue (in, -infinity); }) },
    HostileCase { "values_huge", block ([] (InputEvents& in) { everyValue (in, 1.0e300); }) },
    HostileCase { "unknown_parameter_ids", block ([] (InputEvents& in)
    {
        for (clap_id id : { 96u, 1000u, CLAP_INVALID_ID })
            in.value (10, id, 0.5);
    }) },
    HostileCase { "malformed_midi", block ([] (InputEvents& in)
    {
        in.midi (1, noteOn, 200, 100);   // a data byte with its top bit
        in.midi (2, 0x40, 60, 100);      // no status
        in.midi (3, 0xf0, 0x7e, 0x7f);   // a system message
        in.midi (4, 0xff, 0xff, 0xff);
        in.midi (5, wheel, 0x80, 0x80);
    }) },
    HostileCase { "notes_out_of_range", block ([] (InputEvents& in)
    {
        in.note (CLAP_EVENT_NOTE_ON, 1, 128, 0.5);
        in.note (CLAP_EVENT_NOTE_ON, 2, 300, 0.5);
        in.note (CLAP_EVENT_NOTE_ON, 3, -5, 0.5);
        in.note (CLAP_EVENT_NOTE_ON, 4, 64, 0.5, 16);
        in.note (CLAP_EVENT_NOTE_ON, 5, 64, 0.5, -2);
        in.note (CLAP_EVENT_NOTE_ON, 6, 64, notANumber);
        in.note (CLAP_EVENT_NOTE_ON, 7, 64, infinity);
        in.note (CLAP_EVENT_NOTE_ON, 8, 64, -1.0);
        in.note (CLAP_EVENT_NOTE_ON, 9, 64, 0.5, 0, 3); // a port there is not
        in.note (CLAP_EVENT_NOTE_OFF, 10, -1, 0.0, -1);  // every key, every channel
        in.note (CLAP_EVENT_NOTE_CHOKE, 11, 200, 0.0);
    }) },
    HostileCase { "events_not_in_order_and_past_the_end", block ([] (InputEvents& in)
    {
        in.value (400, knob::cutoff, 0.2);
        in.note (CLAP_EVENT_NOTE_ON, 100, 62, 0.5);
        in.value (50, knob::cutoff, 0.9);
        in.note (CLAP_EVENT_NOTE_ON, 5000, 64, 0.5);
        in.value (100000, knob::res, 0.9);
    }) },
    HostileCase { "events_of_wrong_size_or_space", block ([] (InputEvents& in)
    {
        clap_event_header_t shortNote { sizeof (clap_event_header_t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
        in.raw (shortNote);
        clap_event_header_t shortValue { sizeof (clap_event_header_t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        in.raw (shortValue);
        clap_event_note_t foreign {};
        foreign.header = { sizeof (foreign), 0, 77, CLAP_EVENT_NOTE_ON, 0 };
        foreign.key = 1000;
        in.raw (foreign.header);
    }) },
    HostileCase { "zero_frame_blocks", block ([] (InputEvents& in) { in.value (0, knob::level, 0.2); }, 0) },
    HostileCase { "blocks_larger_than_announced", block ([] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_ON, 60000, 48, 0.5); }, 65536) },
    HostileCase { "thousands_of_events_in_a_block", block ([] (InputEvents& in)
    {
        for (int e = 0; e < 20000; ++e)
            in.note (e % 2 == 0 ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF, static_cast<std::uint32_t> (e / 40), e % 128, 1.0);
    }) }),
    CaseName());

TEST (ClapLifecycle, RefusesWhatItCannotPlay)
{
    Host host;
    ASSERT_TRUE (host.create());
    InputEvents none;
    EXPECT_EQ (host.process (512, none), CLAP_PROCESS_ERROR); // not activated

    for (const double badRate : { 0.0, -48000.0, notANumber, infinity, 2.0e6 })
        EXPECT_FALSE (host.activate (badRate, 512)) << badRate;

    ASSERT_TRUE (host.activate (rate, 512));
    clap_audio_buffer_t mono {};
    float samples[512] {};
    float* channel[1] { samples };
    mono.data32 = channel;
    mono.channel_count = 1;
    const clap_process_t oneChannel { -1, 512, nullptr, nullptr, &mono, 0, 1, none.list(), nullptr };
    EXPECT_EQ (host.process (oneChannel), CLAP_PROCESS_ERROR);
    const clap_process_t noOutput { -1, 512, nullptr, nullptr, nullptr, 0, 0, none.list(), nullptr };
    EXPECT_EQ (host.process (noOutput), CLAP_PROCESS_ERROR);
    EXPECT_EQ (host.process (512, none), CLAP_PROCESS_CONTINUE);
}

TEST (ClapLifecycle, CallsBeforeInitFindNothing)
{
    Host host;
    ASSERT_TRUE (host.create (false));
    clap_param_info_t info {};
    double value = 0.0;
    char text[16] {};
    EXPECT_FALSE (host.params()->get_info (host.plugin, 0, &info));
    EXPECT_FALSE (host.params()->get_value (host.plugin, 0, &value));
    EXPECT_FALSE (host.params()->value_to_text (host.plugin, 0, 0.5, text, sizeof (text)));
    EXPECT_TRUE (host.save().empty());
    EXPECT_FALSE (host.gui()->create (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (host.activate (rate, 512));
    InputEvents none;
    EXPECT_EQ (host.process (512, none), CLAP_PROCESS_ERROR);
    host.flush (none);
}

TEST (ClapAudioThread, NeitherAllocatesNorLocks)
{
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.activate (rate, 512));

    // Everything the host hands over is built before counting starts.
    constexpr int blocks = 200;
    std::vector<std::unique_ptr<InputEvents>> lists;
    juce::Random random (27);
    for (int b = 0; b < blocks; ++b)
    {
        auto& in = *lists.emplace_back (std::make_unique<InputEvents>());
        const auto at = [&] { return static_cast<std::uint32_t> (random.nextInt (512)); };
        in.note (CLAP_EVENT_NOTE_ON, at(), 36 + random.nextInt (48), random.nextDouble());
        in.value (at(), static_cast<clap_id> (random.nextInt (parameterCount)), random.nextDouble());
        in.midi (at(), wheel, 0, static_cast<std::uint8_t> (random.nextInt (128)));
        if (b % 3 == 0)
            in.note (CLAP_EVENT_NOTE_OFF, 511, -1, 0.0);
        if (b % 7 == 0)
            in.note (CLAP_EVENT_NOTE_CHOKE, at(), -1, 0.0);
    }
    host.process (512, *lists[0]); // the first block starts the processing
    host.left.reserve (512);

    long allocations = 0, locks = 0;
    for (const auto& in : lists)
    {
        clap_audio_buffer_t output {};
        float* channels[2] { host.left.data(), host.right.data() };
        output.data32 = channels;
        output.channel_count = 2;
        const clap_process_t block { -1, 512, nullptr, nullptr, &output, 0, 1, in->list(), nullptr };

        Counting counter;
        host.process (block);
        allocations += counter.allocations();
        locks += counter.locks();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
