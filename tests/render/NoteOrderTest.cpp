#include "CaseName.h"
#include "RenderFixture.h"

using namespace dorva;

// Events on one tick: those of one track play in the order of the file, so a note that
// starts and ends on one tick (drum and step-sequencer exports write them) is struck, then
// released, and no note sounds on after the file has released it; where two tracks meet on a
// tick, the first track's events come first.

namespace
{
    constexpr int halfSecond = ticksPerQuarter; // a beat at 120 beats per minute
    constexpr float audible = 1.0e-3f;

    // The default program's release dies away within a few seconds; a note left sounding
    // plays on for the instrument's whole tail of 140 s.
    constexpr double longestRelease = 10.0;

    struct OrderCase
    {
        std::string name;
        std::vector<Track> tracks;
        double releasedSeconds;             // where the file releases its last note
        std::optional<double> soundsSeconds; // a moment where a note must sound

        friend void PrintTo (const OrderCase& c, std::ostream* os) { *os << c.name; }
    };

    class SameTick : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

    TEST_P (SameTick, PlaysInTheFilesOrder)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (writeMidiFile (scratch.file ("tick.mid"), c.tracks.size() == 1 ? 0 : 1, c.tracks));

        const WavContents wav = renderTo ("out.wav", { scratch.path ("tick.mid") });
        ASSERT_TRUE (wav.valid);

        // The automatic tail ends once the release has died away.
        EXPECT_LT (wav.length(), samplesOf (c.releasedSeconds + longestRelease, defaultRate));
        EXPECT_GE (wav.length(), samplesOf (c.releasedSeconds, defaultRate));

        if (c.soundsSeconds.has_value())
        {
            const auto at = static_cast<int> (samplesOf (*c.soundsSeconds, defaultRate));
            EXPECT_GT (wav.samples.getMagnitude (0, at, 480), audible) << "silent at " << *c.soundsSeconds << " s";
        }
    }

    const Track tempo { { 0, tempoOf (120.0) } };

    // Longer than the release takes to fall silent.
    constexpr double heldLongSeconds = 8.0;
    constexpr int heldLong = static_cast<int> (heldLongSeconds) * 2 * halfSecond;

    INSTANTIATE_TEST_SUITE_P (
        Files, SameTick,
        ::testing::Values (
            OrderCase { "AZeroLengthNote", { { { 0, tempoOf (120.0) }, { halfSecond, noteOnOf (60) }, { halfSecond, noteOffOf (60) } } },
                        0.5, std::nullopt },
            // A held note struck again and released on one tick: released.
            OrderCase { "AHeldNoteStruckAndReleasedOnOneTick",
                        { { { 0, tempoOf (120.0) }, { 0, noteOnOf (60) }, { halfSecond, noteOnOf (60) }, { halfSecond, noteOffOf (60) } } },
                        0.5, std::nullopt },
            // A note that ends on the tick it is struck again plays on until its next release,
            // held long past where a release at the first note's end would have died away.
            OrderCase { "ANoteReleasedAndStruckAgainOnOneTick",
                        { { { 0, tempoOf (120.0) }, { 0, noteOnOf (60) }, { halfSecond, noteOffOf (60) }, { halfSecond, noteOnOf (60) },
                            { heldLong, noteOffOf (60) } } },
                        heldLongSeconds, heldLongSeconds - 0.25 },
            OrderCase { "TwoTracksMeetingOnATick",
                        { tempo, { { 0, noteOnOf (60) }, { halfSecond, noteOffOf (60) } }, { { halfSecond, noteOnOf (60) }, { heldLong, noteOffOf (60) } } },
                        heldLongSeconds, heldLongSeconds - 0.25 }),
        CaseName {});
}
