#include "RenderFixture.h"

using namespace dorva;

// The tempo the instrument is told: the play head reports the tempo in force at the start of
// each block. Program 5 runs LFO B, which follows the tempo, into the feedback, so a
// different tempo changes the sound while the same tempo leaves it bit for bit alike.

namespace
{
    constexpr int renderBlock = 512;
    const std::vector<std::string> tempoSyncedProgram { "--program", "5", "--block", "512", "--tail", "0" };

    // Note 48 held for 3 s, with the tempo changes given as (seconds, beats per minute) at the
    // ticks that put them there.
    Track heldNoteAt (const std::vector<std::pair<double, double>>& tempi)
    {
        constexpr double heldSeconds = 3.0;
        constexpr double secondsPerMinute = 60.0;
        Track track;
        double seconds = 0.0, tick = 0.0, bpm = 120.0;

        auto tickAt = [&] (double t) { return tick + (t - seconds) * bpm / secondsPerMinute * ticksPerQuarter; };

        for (const auto& [at, newBpm] : tempi)
        {
            tick = tickAt (at);
            seconds = at;
            bpm = newBpm;
            track.push_back ({ juce::roundToInt (tick), tempoOf (bpm) });
        }

        track.push_back ({ 0, noteOnOf (48) });
        track.push_back ({ juce::roundToInt (tickAt (heldSeconds)), noteOffOf (48) });
        return track;
    }

    class TempoReport : public RenderFixture
    {
    protected:
        WavContents renderWithTempi (const std::string& name, const std::vector<std::pair<double, double>>& tempi)
        {
            const auto midi = name + ".mid";
            EXPECT_TRUE (writeMidiFile (scratch.file (midi), 0, { heldNoteAt (tempi) }));

            auto options = tempoSyncedProgram;
            options.push_back (scratch.path (midi));
            return renderTo (name + ".wav", options);
        }
    };

    TEST_F (TempoReport, AFileWithoutTempoPlaysAt120)
    {
        const WavContents stated = renderWithTempi ("stated", { { 0.0, 120.0 } });
        const WavContents unstated = renderWithTempi ("unstated", {});

        ASSERT_TRUE (stated.valid && unstated.valid);
        EXPECT_EQ (stated.length(), unstated.length());
        EXPECT_EQ (firstDifference (stated, unstated), -1);
    }

    TEST_F (TempoReport, AnotherTempoChangesTheSoundFromTheStart)
    {
        const WavContents fast = renderWithTempi ("fast", { { 0.0, 120.0 } });
        const WavContents slow = renderWithTempi ("slow", { { 0.0, 60.0 } });

        ASSERT_TRUE (fast.valid && slow.valid);
        EXPECT_EQ (fast.length(), slow.length());
        const int difference = firstDifference (fast, slow);
        EXPECT_GE (difference, 0);
        EXPECT_LT (difference, renderBlock);
    }

    // Of two tempo changes on one tick the later is the one the instrument is told.
    TEST_F (TempoReport, OfTwoChangesOnOneTickTheLaterCounts)
    {
        const WavContents two = renderWithTempi ("two", { { 0.0, 60.0 }, { 0.0, 120.0 } });
        const WavContents later = renderWithTempi ("later", { { 0.0, 120.0 } });

        ASSERT_TRUE (two.valid && later.valid);
        EXPECT_EQ (two.length(), later.length());
        EXPECT_EQ (firstDifference (two, later), -1);
    }

    TEST_F (TempoReport, AChangeTakesEffectFromTheFirstBlockStartingAtOrAfterIt)
    {
        constexpr double changeSeconds = 1.0; // sample 48000, inside the block that starts at 47616
        const int firstBlockAfter = (juce::roundToInt (changeSeconds * defaultRate) + renderBlock - 1) / renderBlock * renderBlock;

        const WavContents steady = renderWithTempi ("steady", { { 0.0, 120.0 } });
        const WavContents changed = renderWithTempi ("changed", { { 0.0, 120.0 }, { changeSeconds, 90.0 } });

        ASSERT_TRUE (steady.valid && changed.valid);
        const int difference = firstDifference (steady, changed);
        EXPECT_GE (difference, firstBlockAfter);
        EXPECT_LT (difference, firstBlockAfter + renderBlock);
    }
}
