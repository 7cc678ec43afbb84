#include "CaseName.h"
#include "RenderFixture.h"

using namespace dorva;

// MIDI file timing: the tempo map (in any track) moves the events to their times in seconds,
// a file without tempo plays at 120 beats per minute, and an SMPTE time base counts frames.

namespace
{
    constexpr double tail = 0.25;
    constexpr float soundLevel = 1.0e-4f;
    constexpr double onsetAllowance = 0.002; // the attack needs a moment to reach soundLevel

    struct TimingCase
    {
        std::string name;
        int format;
        std::vector<Track> tracks;
        std::optional<SmpteBase> smpte;
        double onsetSeconds; // where the only note begins
        double endSeconds;   // the last event

        friend void PrintTo (const TimingCase& c, std::ostream* os) { *os << c.name; }
    };

    constexpr int beat = ticksPerQuarter;

    class TempoMapTiming : public RenderFixture, public ::testing::WithParamInterface<TimingCase> {};

    TEST_P (TempoMapTiming, PlacesTheNoteAndTheEnd)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (writeMidiFile (scratch.file ("timed.mid"), c.format, c.tracks, c.smpte ? &*c.smpte : nullptr));

        const WavContents wav = renderTo ("out.wav", { "--tail", juce::String (tail).toStdString(), scratch.path ("timed.mid") });
        ASSERT_TRUE (wav.valid);

        EXPECT_EQ (wav.length(), samplesOf (c.endSeconds, defaultRate) + samplesOf (tail, defaultRate));

        const int onset = firstSampleAbove (wav, soundLevel);
        EXPECT_GE (onset, samplesOf (c.onsetSeconds, defaultRate));
        EXPECT_LE (onset, samplesOf (c.onsetSeconds + onsetAllowance, defaultRate));
    }

    // 120 beats per minute for two beats (1 s), then 60: beat 3 falls at 2 s, beat 4 at 3 s.
    const Track halvedTempo { { 0, tempoOf (120.0) }, { 2 * beat, tempoOf (60.0) } };
    const Track noteOnBeatThree { { 3 * beat, noteOnOf (60) }, { 4 * beat, noteOffOf (60) } };

    // The events of both tracks in one.
    Track inOneTrack (Track a, const Track& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    const std::vector<Track> smpteTracks { { { 0, tempoOf (60.0) } }, { { 1500, noteOnOf (60) }, { 2500, noteOffOf (60) } } };

    INSTANTIATE_TEST_SUITE_P (
        Files, TempoMapTiming,
        ::testing::Values (
            TimingCase { "Format0TempoChange", 0, { inOneTrack (halvedTempo, noteOnBeatThree) }, std::nullopt, 2.0, 3.0 },
            TimingCase { "Format1TempoTrack", 1, { halvedTempo, noteOnBeatThree }, std::nullopt, 2.0, 3.0 },
            TimingCase { "TempoInTheLastTrack", 1, { { { 0, noteOnOf (60) }, { beat, noteOffOf (60) } },
                                                              inOneTrack (halvedTempo, { { 5 * beat, noteOffOf (61) } }) },
                         std::nullopt, 0.0, 4.0 },
            // 120, then 240 from beat 1 (0.5 s), then 60 from beat 3 (1 s): beat 4 at 2 s.
            TimingCase { "ThreeTempi", 1,
                         { { { 0, tempoOf (120.0) }, { beat, tempoOf (240.0) }, { 3 * beat, tempoOf (60.0) } },
                           { { 4 * beat, noteOnOf (60) }, { 4 * beat + beat / 2, noteOffOf (60) } } },
                         std::nullopt, 2.0, 2.5 },
            // Of two tempi on one tick the later counts: the note falls at 1 s, not at 2.
            TimingCase { "TwoTempiOnOneTick", 1, { { { 0, tempoOf (60.0) }, { 0, tempoOf (120.0) } }, { { 2 * beat, noteOnOf (60) }, { 3 * beat, noteOffOf (60) } } },
                         std::nullopt, 1.0, 1.5 },
            TimingCase { "NoTempoPlaysAt120", 1, { { { 2 * beat, noteOnOf (60) }, { 3 * beat, noteOffOf (60) } } },
                         std::nullopt, 1.0, 1.5 },
            // 25 frames of 40 ticks: 1000 ticks a second, whatever the tempo says.
            TimingCase { "SmpteTimeBase", 1, smpteTracks, SmpteBase { 25, 40 }, 1.5, 2.5 },
            TimingCase { "Smpte24", 1, smpteTracks, SmpteBase { 24, 40 }, 1500.0 / 960.0, 2500.0 / 960.0 },
            // 29 is 30 drop-frame: 29.97 frames a second.
            TimingCase { "Smpte30DropFrame", 1, smpteTracks, SmpteBase { 29, 40 }, 1500.0 / (40 * 30000.0 / 1001.0),
                         2500.0 / (40 * 30000.0 / 1001.0) },
            TimingCase { "Smpte30", 1, smpteTracks, SmpteBase { 30, 40 }, 1500.0 / 1200.0, 2500.0 / 1200.0 }),
        CaseName {});
}
