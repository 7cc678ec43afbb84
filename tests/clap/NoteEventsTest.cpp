#include "../common/CaseName.h"
#include "ClapHost.h"
#include "Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace dorva;
using namespace dorva::claptest;

// Notes among the host's other events: each sounds from its own sample whatever comes before it
// in the block, and a note-off of any channel or any key ends the note it names.

namespace
{
    constexpr double eventsRate = 48000.0;
    constexpr std::uint32_t blockSize = 1024;
    constexpr float heardLevel = 0.01f;
    constexpr int heldKey = 60;
    constexpr int heldChannel = 3;

    using Events = std::function<void (InputEvents&, const Host&)>;

    // The left channel of a few blocks: `first` fills the first, `second` the next.
    std::vector<float> played (const Events& first, const Events& second = {})
    {
        Host host;
        if (! host.create() || ! host.activate (eventsRate, blockSize))
            return {};

        std::vector<float> out;
        InputEvents in;
        for (int b = 0; b < 4; ++b)
        {
            in.clear();
            if (b == 0 && first)
                first (in, host);
            if (b == 1 && second)
                second (in, host);
            host.process (blockSize, in);
            out.insert (out.end(), host.left.begin(), host.left.end());
        }
        return out;
    }

    float peakOf (const std::vector<float>& samples, std::size_t from = 0)
    {
        float peak = 0.0f;
        for (std::size_t i = from; i < samples.size(); ++i)
            peak = std::max (peak, std::abs (samples[i]));
        return peak;
    }

    // A value event that changes nothing: the parameter's own value again.
    void sameValue (InputEvents& in, const Host& host, std::uint32_t at, clap_id id)
    {
        in.value (at, id, host.value (id));
    }

    void startNote (InputEvents& in, std::uint32_t at) { in.note (CLAP_EVENT_NOTE_ON, at, heldKey, 0.8, heldChannel); }
}

namespace dorva::claptest
{
    struct TimingCase
    {
        const char* name;
        Events withValues; // the notes among value events that change nothing
        Events notesAlone;
    };

    inline void PrintTo (const TimingCase& c, std::ostream* os) { *os << c.name; }

    class NoteTiming : public ::testing::TestWithParam<TimingCase>
    {
    };

    struct NoteOffCase
    {
        const char* name;
        int channel, key;
    };

    inline void PrintTo (const NoteOffCase& c, std::ostream* os) { *os << c.name; }

    class NoteOff : public ::testing::TestWithParam<NoteOffCase>
    {
    };
}

// A value event splits the block where it stands; the notes after it keep their own samples,
// and a note at the value's own sample is played, not lost at the split.
TEST_P (NoteTiming, NotesSoundFromTheirOwnSamplesAmongValueEvents)
{
    const auto& c = GetParam();
    const auto alone = played (c.notesAlone);
    const auto among = played (c.withValues);
    ASSERT_EQ (alone.size(), 4 * blockSize);
    ASSERT_EQ (among.size(), alone.size());
    EXPECT_GT (peakOf (alone), heardLevel);

    const auto first = std::mismatch (alone.begin(), alone.end(), among.begin()).first;
    EXPECT_EQ (first, alone.end()) << "first differing sample " << (first - alone.begin());
}

INSTANTIATE_TEST_SUITE_P (Clap, NoteTiming, ::testing::Values (
    TimingCase { "value_at_200_note_at_300",
        [] (InputEvents& in, const Host& host) { sameValue (in, host, 200, knob::drift); startNote (in, 300); },
        [] (InputEvents& in, const Host&) { startNote (in, 300); } },
    TimingCase { "note_then_value_on_the_same_sample",
        [] (InputEvents& in, const Host& host) { startNote (in, 300); sameValue (in, host, 300, knob::drift); },
        [] (InputEvents& in, const Host&) { startNote (in, 300); } },
    TimingCase { "values_around_a_short_note",
        [] (InputEvents& in, const Host& host)
        {
            sameValue (in, host, 100, knob::cutoff);
            startNote (in, 250);
            sameValue (in, host, 400, knob::level);
            in.note (CLAP_EVENT_NOTE_OFF, 450, heldKey, 0.0, heldChannel);
            sameValue (in, host, 600, knob::cutoff);
        },
        [] (InputEvents& in, const Host&)
        {
            startNote (in, 250);
            in.note (CLAP_EVENT_NOTE_OFF, 450, heldKey, 0.0, heldChannel);
        } }),
    CaseName());

// CLAP's -1 means any: a note-off of any channel, or of any key, ends the note as the note-off
// of its own channel and key does, sample for sample.
TEST_P (NoteOff, OfAnyChannelOrKeyEndsTheNote)
{
    const auto& c = GetParam();
    const auto start = [] (InputEvents& in, const Host&) { startNote (in, 0); };
    const auto endedBy = [] (int channel, int key)
    {
        return [channel, key] (InputEvents& in, const Host&) { in.note (CLAP_EVENT_NOTE_OFF, 100, key, 0.0, channel); };
    };

    const auto held = played (start);
    const auto ended = played (start, endedBy (heldChannel, heldKey));
    const auto wildcard = played (start, endedBy (c.channel, c.key));
    ASSERT_EQ (held.size(), 4 * blockSize);
    ASSERT_EQ (wildcard.size(), ended.size());

    EXPECT_NE (held, ended); // the note-off is heard
    const auto first = std::mismatch (ended.begin(), ended.end(), wildcard.begin()).first;
    EXPECT_EQ (first, ended.end()) << "first differing sample " << (first - ended.begin());
}

INSTANTIATE_TEST_SUITE_P (Clap, NoteOff, ::testing::Values (
    NoteOffCase { "any_channel", -1, heldKey },
    NoteOffCase { "any_key", heldChannel, -1 },
    NoteOffCase { "any_channel_any_key", -1, -1 }),
    CaseName());
