#include "CaseName.h"
#include "RenderFixture.h"

using namespace dorva;

// The tail after the last event when no --tail is given: it ends once both channels have
// stayed below -90 dBFS for half a second, or after the instrument's 140 s.

namespace
{
    const float silenceLevel = juce::Decibels::decibelsToGain (-90.0f);
    constexpr double silenceSeconds = 0.5;
    constexpr double longestTail = 140.0;

    class AutomaticTail : public RenderFixture, public ::testing::WithParamInterface<int> {};

    TEST_P (AutomaticTail, EndsHalfASecondAfterTheLastAudibleSample)
    {
        const int rate = GetParam();
        const WavContents wav = renderTo ("out.wav", { "--rate", std::to_string (rate), phrase() });
        ASSERT_TRUE (wav.valid);

        const auto quiet = static_cast<int> (samplesOf (silenceSeconds, rate));
        const int lastLoud = wav.length() - quiet - 1;
        ASSERT_GT (lastLoud, samplesOf (phraseEndSeconds, rate)) << "the release should outlast the phrase";
        EXPECT_LT (wav.length(), samplesOf (phraseEndSeconds + longestTail, rate));

        const auto loudness = [&wav] (int i)
        { return std::max (std::abs (wav.samples.getSample (0, i)), std::abs (wav.samples.getSample (1, i))); };

        EXPECT_GE (loudness (lastLoud), silenceLevel);

        for (int i = lastLoud + 1; i < wav.length(); ++i)
            ASSERT_LT (loudness (i), silenceLevel) << "sample " << i;
    }

    INSTANTIATE_TEST_SUITE_P (Rates, AutomaticTail, ::testing::Values (48000, 44100));

    using TailLimit = RenderFixture;

    // A note held forever on a sustaining program never falls silent. A low rate keeps the
    // 140 s quick to render.
    TEST_F (TailLimit, AnEndlessSoundStopsAfterTheInstrumentsTail)
    {
        constexpr int rate = 8000;
        constexpr double noteOnSeconds = 0.25;
        ASSERT_TRUE (writeMidiFile (scratch.file ("held.mid"), 0,
                                    { { { 0, tempoOf (120.0) }, { ticksPerQuarter / 2, noteOnOf (60) } } }));

        const WavContents wav = renderTo ("out.wav", { "--rate", std::to_string (rate), scratch.path ("held.mid") });
        ASSERT_TRUE (wav.valid);
        EXPECT_EQ (wav.length(), samplesOf (noteOnSeconds, rate) + samplesOf (longestTail, rate));
        const auto lastHalfSecond = static_cast<int> (samplesOf (silenceSeconds, rate));
        EXPECT_GE (wav.samples.getMagnitude (0, wav.length() - lastHalfSecond, lastHalfSecond), silenceLevel);
    }

    TEST_F (TailLimit, TheLongestTailMayBeAskedFor)
    {
        constexpr int rate = 8000;
        const WavContents wav = renderTo ("out.wav", { "--rate", std::to_string (rate), "--tail", "140", phrase() });
        ASSERT_TRUE (wav.valid);
        EXPECT_EQ (wav.length(), samplesOf (phraseEndSeconds + longestTail, rate));
    }
}
