#include "../common/CaseName.h"
#include "../common/SinePatch.h"
#include "ClapHost.h"
#include "Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace dorva;
using namespace dorva::claptest;

// A host's choke stops the sound: within a few milliseconds, the voice's release and the echo
// too, without a click; the MIDI controllers 120 and 123 keep their release.

namespace
{
    constexpr double chokeRate = 48000.0;
    constexpr std::uint32_t chokeBlock = 512;
    constexpr int blocksBefore = 4;              // the note held this long before the block of the choke
    constexpr int blocksAfter = 4;               // heard after it
    constexpr int fiveMs = 240;                  // samples
    constexpr float silent = 1.0e-6f;
    constexpr float ringingLevel = 0.05f;
    constexpr int playedKey = sine::note;

    // The sine alone, or the sine with a long release and a loud echo that ring on after a note-off.
    std::vector<std::pair<int, float>> patchOf (bool ringing)
    {
        std::vector<std::pair<int, float>> values;
        for (int i = firstMatrixIndex; i < parameterCount; ++i)
            values.emplace_back (i, 0.0f);
        for (const auto& knobValue : sine::knobs)
            values.push_back (knobValue);
        if (ringing)
            for (const auto& knobValue : { std::pair { knob::release, 0.8f }, { knob::echoMix, 0.6f }, { knob::echoFb, 0.7f } })
                values.push_back (knobValue);
        return values;
    }

    using ChokeEvents = std::function<void (InputEvents&)>;

    // The left channel from the block of the choke on: a note held from the first block, then
    // `before` in the block before the choke's and `during` in the choke's own.
    std::vector<float> playedAroundAChoke (bool ringing, const ChokeEvents& during, const ChokeEvents& before = {})
    {
        Host host;
        if (! host.create())
            return {};
        InputEvents in;
        for (const auto& [index, value] : patchOf (ringing))
            in.value (0, static_cast<clap_id> (index), value);
        host.flush (in); // set before the processor is prepared: no value glides
        if (! host.activate (chokeRate, chokeBlock))
            return {};

        std::vector<float> out;
        for (int b = 0; b < blocksBefore + 1 + blocksAfter; ++b)
        {
            in.clear();
            if (b == 0)
                in.note (CLAP_EVENT_NOTE_ON, 0, playedKey, 0.8);
            if (b == blocksBefore - 1 && before)
                before (in);
            if (b == blocksBefore && during)
                during (in);
            host.process (chokeBlock, in);
            if (b >= blocksBefore)
                out.insert (out.end(), host.left.begin(), host.left.end());
        }
        return out;
    }

    float peakFrom (const std::vector<float>& samples, std::size_t from)
    {
        float peak = 0.0f;
        for (std::size_t i = from; i < samples.size(); ++i)
            peak = std::max (peak, std::abs (samples[i]));
        return peak;
    }

    float largestStep (const std::vector<float>& samples, std::size_t from, std::size_t to)
    {
        float step = 0.0f;
        for (std::size_t i = std::max<std::size_t> (from, 1); i < std::min (to, samples.size()); ++i)
            step = std::max (step, std::abs (samples[i] - samples[i - 1]));
        return step;
    }

    // The loudest sample of the choke's block, left alone: where a cut would click most.
    std::uint32_t loudestSample (bool ringing)
    {
        const auto alone = playedAroundAChoke (ringing, {});
        const auto from = alone.begin() + 16, to = alone.begin() + 250;
        return static_cast<std::uint32_t> (std::max_element (from, to, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - alone.begin());
    }

    ChokeEvents choke (std::uint32_t at, int key)
    {
        return [at, key] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_CHOKE, at, key, 0.0); };
    }
}

namespace dorva::claptest
{
    struct ChokeCase
    {
        const char* name;
        bool ringing;
        int key;
    };

    inline void PrintTo (const ChokeCase& c, std::ostream* os) { *os << c.name; }

    class Choke : public ::testing::TestWithParam<ChokeCase>
    {
    };

    struct ChokedKeyCase
    {
        const char* name;
        ChokeEvents with;     // the choke among the notes
        ChokeEvents likeThis; // what must sound the same, sample for sample
        ChokeEvents before = {};
    };

    inline void PrintTo (const ChokedKeyCase& c, std::ostream* os) { *os << c.name; }

    class ChokedKey : public ::testing::TestWithParam<ChokedKeyCase>
    {
    };
}

TEST_P (Choke, SilencesWithinFiveMillisecondsWithoutAClick)
{
    const auto& c = GetParam();
    const auto at = loudestSample (c.ringing);
    const auto alone = playedAroundAChoke (c.ringing, {});
    const auto choked = playedAroundAChoke (c.ringing, choke (at, c.key));
    ASSERT_EQ (choked.size(), alone.size());

    const float level = std::abs (alone[at]);
    ASSERT_GT (level, 0.1f);
    for (std::size_t i = 0; i < at; ++i)
        ASSERT_EQ (choked[i], alone[i]) << "before the choke, sample " << i;

    EXPECT_LT (peakFrom (choked, at + fiveMs), silent);

    // The fade's own steps stay below a tenth of the level a cut would step by, on top of the
    // sound's own steps.
    const float ownSteps = largestStep (alone, at - 1, at + fiveMs);
    EXPECT_LT (largestStep (choked, at - 1, at + fiveMs), ownSteps + 0.1f * level);

    // And the instrument plays on: a note after the choke is heard.
    const auto again = playedAroundAChoke (c.ringing, [at, c] (InputEvents& in)
    {
        choke (at, c.key) (in);
        in.note (CLAP_EVENT_NOTE_ON, at + fiveMs, playedKey + 2, 0.8);
    });
    EXPECT_GT (peakFrom (again, at + 2 * fiveMs), 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Clap, Choke, ::testing::Values (
    ChokeCase { "sine_every_key", false, -1 },
    ChokeCase { "ringing_every_key", true, -1 },
    ChokeCase { "ringing_the_played_key", true, playedKey }),
    CaseName());

// The controllers that end every note release them, as a note-off does: they ring on.
TEST (ChokeBeside, Controllers120And123Release)
{
    constexpr std::uint32_t at = 100;
    const auto byNoteOff = playedAroundAChoke (true, [] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_OFF, at, playedKey, 0.0); });
    EXPECT_GT (peakFrom (byNoteOff, at + fiveMs), ringingLevel);

    for (const int number : { 120, 123 })
    {
        const auto released = playedAroundAChoke (true, [number] (InputEvents& in) { in.midi (at, 0xb0, static_cast<std::uint8_t> (number), 0); });
        EXPECT_EQ (released, byNoteOff) << "controller " << number;
    }
}

TEST_P (ChokedKey, SoundsAsItsCounterpart)
{
    const auto& c = GetParam();
    const auto with = playedAroundAChoke (true, c.with, c.before);
    const auto like = playedAroundAChoke (true, c.likeThis, c.before);
    ASSERT_FALSE (with.empty());
    const auto first = std::mismatch (like.begin(), like.end(), with.begin()).first;
    EXPECT_EQ (first, like.end()) << "first differing sample " << (first - like.begin());
}

namespace
{
    void releaseKey (InputEvents& in, std::uint32_t at, int key) { in.note (CLAP_EVENT_NOTE_OFF, at, key, 0.0); }
    void nothingElse (InputEvents&) {}
}

INSTANTIATE_TEST_SUITE_P (Clap, ChokedKey, ::testing::Values (
    // A key that is not held: nothing changes.
    ChokedKeyCase { "another_key", choke (100, playedKey - 17), ChokeEvents {} },
    // The released key, still ringing: its release and the echo stop as under a choke of every key.
    ChokedKeyCase { "the_released_key", choke (100, playedKey), choke (100, -1),
        [] (InputEvents& in) { releaseKey (in, 0, playedKey); } },
    // A key held under the playedAroundAChoke one only leaves the held keys, as its note-off does.
    ChokedKeyCase { "a_key_held_under_the_played_one",
        [] (InputEvents& in) { choke (100, playedKey + 5) (in); releaseKey (in, 200, playedKey); },
        [] (InputEvents& in) { releaseKey (in, 100, playedKey + 5); releaseKey (in, 200, playedKey); },
        [] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_ON, 0, playedKey + 5, 0.8); in.note (CLAP_EVENT_NOTE_ON, 10, playedKey, 0.8); } },
    // A choke of a port or channel there is not is no choke.
    ChokedKeyCase { "a_port_there_is_not",
        [] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_CHOKE, 100, -1, 0.0, 0, 2); }, nothingElse },
    ChokedKeyCase { "a_channel_there_is_not",
        [] (InputEvents& in) { in.note (CLAP_EVENT_NOTE_CHOKE, 100, -1, 0.0, 16); }, nothingElse }),
    CaseName());
