// Parameter smoothing, glide, note starts, the amplitude and ENV envelopes and the life cycle.

#include "AmpEnvelope.h"
#include "EngineFixture.h"
#include "OnePole.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>

namespace
{
    class Smoothing : public PreparedEngine {};

    TEST_F (Smoothing, FollowsATargetWithAnEightMillisecondTimeConstant)
    {
        Patch start = neutralPatch();
        start[knob::drive] = 0.0f;
        prepare (start);
        Patch target = start;
        target[knob::drive] = 1.0f;
        engine.setTargets (target);

        skip (384);

        EXPECT_NEAR (engine.smoothed[knob::drive], 1.0 - std::pow (1.0 - 1.0 / 384.0, 384.0), 1e-4);
        EXPECT_NEAR (engine.smoothed[knob::drive], 0.632, 1e-3);
    }

    TEST_F (Smoothing, MovesMatrixDepthsWithTheSameCoefficient)
    {
        prepare (neutralPatch());
        Patch target = neutralPatch();
        target[knob::drive] = 1.0f;
        target[matrixIndex (source::env, destination::fm)] = -1.0f;
        engine.setTargets (target);

        skip (100);

        EXPECT_FLOAT_EQ (engine.smoothed[matrixIndex (source::env, destination::fm)], -engine.smoothed[knob::drive]);
    }

    TEST_F (Smoothing, DoesNotRampAfterPrepare)
    {
        Patch patch = neutralPatch();
        patch[knob::time] = 0.7f;
        prepare (patch);
        skip (10);
        EXPECT_EQ (engine.smoothed, patch);
        EXPECT_EQ (engine.targets, patch);
    }

    TEST_F (Smoothing, PicksUpNewTargetsAfterSettling)
    {
        prepare (neutralPatch());
        skip (2000);
        Patch target = neutralPatch();
        target[knob::res] = 1.0f;
        engine.setTargets (target);
        skip (1);
        EXPECT_GT (engine.smoothed[knob::res], 0.0f);
    }

    class Glide : public PreparedEngine {};

    TEST_F (Glide, AtGlideOneUsesTheLongestTimeConstant)
    {
        Patch patch = neutralPatch();
        patch[knob::glide] = 1.0f;
        prepare (patch);
        engine.noteOn (60, 1.0);
        skipVoiceSamples (100);
        engine.noteOn (72, 1.0);
        const double before = engine.currentNote;

        engine.renderVoiceSample();

        EXPECT_NEAR (engine.currentNote - before, (72.0 - before) / (0.32003 * 96000.0 + 1.0), 1e-14);
    }

    TEST_F (Glide, AtGlideZeroReachesTheNoteWithinAHandfulOfSamples)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        skipVoiceSamples (100);
        engine.noteOn (72, 1.0);

        skipVoiceSamples (64);

        EXPECT_NEAR (engine.currentNote, 72.0, 1e-6);
    }

    class NoteStart : public PreparedEngine {};

    TEST_F (NoteStart, FromSilenceJumpsToTheNote)
    {
        Patch patch = neutralPatch();
        patch[knob::glide] = 1.0f;
        prepare (patch);

        engine.noteOn (60, 0.5);

        EXPECT_EQ (engine.currentNote, 60.0);
        EXPECT_EQ (engine.targetNote, 60.0);
        EXPECT_EQ (engine.velocity, 0.5);
        EXPECT_TRUE (engine.gate);
        EXPECT_TRUE (engine.attacking);
    }

    TEST_F (NoteStart, WhileSoundingGlidesFromThePresentPitch)
    {
        Patch patch = neutralPatch();
        patch[knob::glide] = 1.0f;
        prepare (patch);
        engine.noteOn (60, 1.0);
        skip (100);

        engine.noteOn (72, 1.0);

        EXPECT_EQ (engine.currentNote, 60.0);
        EXPECT_EQ (engine.targetNote, 72.0);
        skip (framesIn (0.32));
        EXPECT_GT (engine.currentNote, 60.0 + 12.0 * 0.5);
        EXPECT_LT (engine.currentNote, 72.0 - 12.0 * 0.25);
    }

    TEST_F (NoteStart, AfterTheReleaseHasFallenSilentDoesNotGlide)
    {
        Patch patch = neutralPatch();
        patch[knob::glide] = 1.0f;
        prepare (patch);
        engine.noteOn (60, 1.0);
        skip (100);
        engine.gateOff();
        skip (framesIn (0.2));
        ASSERT_LT (engine.ampLevel, 0.0001);

        engine.noteOn (72, 1.0);

        EXPECT_EQ (engine.currentNote, 72.0);
    }

    TEST_F (NoteStart, ReattacksFromThePresentLevel)
    {
        Patch patch = neutralPatch();
        patch[knob::sustain] = 0.3f;
        prepare (patch);
        engine.noteOn (60, 1.0);
        skip (framesIn (0.5));
        ASSERT_FALSE (engine.attacking);
        const double level = engine.ampLevel;

        engine.noteOn (62, 1.0);
        engine.renderVoiceSample();

        EXPECT_TRUE (engine.attacking);
        EXPECT_GT (engine.ampLevel, level);
        EXPECT_LT (engine.ampLevel, level + 0.02);
    }

    // The three stages of the amplitude envelope, each a one-pole step with its time constant.
    struct EnvelopeCase
    {
        const char* name;
        float attack;
        float decay;
        float sustain;
        float release;

        friend void PrintTo (const EnvelopeCase& c, std::ostream* os) { *os << c.name; }
    };

    class AmplitudeEnvelope : public ::testing::TestWithParam<EnvelopeCase>
    {
    protected:
        void SetUp() override
        {
            const auto& c = GetParam();
            Patch p {};
            p[knob::attack] = c.attack;
            p[knob::decay] = c.decay;
            p[knob::sustain] = c.sustain;
            p[knob::release] = c.release;
            rates = ampEnvelopeRates (p, testVoiceRate);
        }

        // Voice samples until the attack ends.
        int attackSamples()
        {
            for (int n = 1; n < 100 * static_cast<int> (testVoiceRate); ++n)
            {
                stepAmpEnvelope (level, attacking, true, rates);
                if (! attacking)
                    return n;
            }
            return -1;
        }

        AmpEnvelopeRates rates {};
        double level = 0.0;
        bool attacking = true;
    };

    TEST_P (AmplitudeEnvelope, AttackCrossesFullLevelAfterLn101TimeConstants)
    {
        const auto& c = GetParam();
        const double tau = static_cast<double> (c.attack) * c.attack + 0.0007;
        EXPECT_NEAR (attackSamples() / testVoiceRate, std::log (101.0) * tau, 0.002 * tau + 4.0 / testVoiceRate);
        EXPECT_GE (level, 1.0);
        EXPECT_LT (level, 1.01);
    }

    TEST_P (AmplitudeEnvelope, DecayFallsTowardsSustainWithItsTimeConstant)
    {
        const auto& c = GetParam();
        attackSamples();
        const double start = level;
        const double tau = 1.6 * c.decay * c.decay + 0.006;
        const int samples = static_cast<int> (std::lround (tau * testVoiceRate));
        for (int n = 0; n < samples; ++n)
            stepAmpEnvelope (level, attacking, true, rates);

        EXPECT_NEAR ((level - c.sustain) / (start - c.sustain), std::exp (-1.0), 1e-3);
    }

    TEST_P (AmplitudeEnvelope, ReleaseFallsTowardsSilenceWithItsTimeConstant)
    {
        const auto& c = GetParam();
        attackSamples();
        const double start = level;
        const double tau = 2.6 * c.release * c.release + 0.006;
        const int samples = static_cast<int> (std::lround (tau * testVoiceRate));
        for (int n = 0; n < samples; ++n)
            stepAmpEnvelope (level, attacking, false, rates);

        EXPECT_NEAR (level / start, std::exp (-1.0), 1e-3);
    }

    INSTANTIATE_TEST_SUITE_P (Settings, AmplitudeEnvelope,
        ::testing::Values (EnvelopeCase { "Shortest", 0.0f, 0.0f, 0.0f, 0.0f },
                           EnvelopeCase { "Default", 0.02f, 0.37f, 0.45f, 0.31f },
                           EnvelopeCase { "Middle", 0.5f, 0.5f, 0.5f, 0.5f },
                           EnvelopeCase { "Longest", 1.0f, 1.0f, 0.2f, 1.0f }),
        CaseName());

    class EnvelopeShape : public PreparedEngine {};

    TEST_F (EnvelopeShape, ShortestSettingsRiseForThreeMillisecondsThenFallWhileHeld)
    {
        Patch patch = neutralPatch();
        patch[knob::sustain] = 0.0f;
        prepare (patch);
        engine.noteOn (60, 1.0);

        int samples = 0;
        while (engine.attacking)
        {
            engine.renderVoiceSample();
            ++samples;
        }
        EXPECT_NEAR (samples / testVoiceRate, 0.0032, 0.0001);

        skipVoiceSamples (static_cast<int> (std::lround (0.006 * testVoiceRate)));
        EXPECT_TRUE (engine.gate);
        EXPECT_NEAR (engine.ampLevel, std::exp (-1.0), 0.01);
    }

    TEST_F (EnvelopeShape, FullSustainSettlesNextToOneButNotOnIt)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        skip (framesIn (0.5));

        EXPECT_NEAR (engine.ampLevel, 1.0, 1e-12);
        EXPECT_NE (engine.ampLevel, 1.0);
    }

    TEST_F (EnvelopeShape, MovingSustainMovesAHeldLevel)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        skip (framesIn (0.2));
        Patch lower = neutralPatch();
        lower[knob::sustain] = 0.25f;
        engine.setTargets (lower);
        skip (framesIn (0.2));
        EXPECT_NEAR (engine.ampLevel, 0.25, 1e-3);
    }

    class EnvSource : public PreparedEngine {};

    TEST_F (EnvSource, StartsAtOneAndFallsByOneOverEAfterOneTimeConstant)
    {
        Patch patch = neutralPatch();
        patch[knob::envTime] = 0.5f;
        prepare (patch);
        engine.noteOn (60, 1.0);
        EXPECT_EQ (engine.envLevel, 1.0);

        const double tau = 1.8 * 0.25 + 0.005;
        engine.gateOff();
        skipVoiceSamples (static_cast<int> (std::lround (tau * testVoiceRate)));

        EXPECT_NEAR (engine.envLevel, std::exp (-1.0), 1e-4);
    }

    TEST_F (EnvSource, FallsTheSameWhetherTheKeyIsHeldOrNot)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        Engine released = engine;
        released.gateOff();
        for (int i = 0; i < 1000; ++i)
        {
            engine.renderFrame();
            released.renderFrame();
        }
        EXPECT_EQ (engine.envLevel, released.envLevel);
    }

    class LifeCycle : public PreparedEngine {};

    TEST_F (LifeCycle, PrepareWhileSoundingSilencesAtOnceAndClearsTheEcho)
    {
        Patch patch = neutralPatch();
        patch[knob::echoMix] = 1.0f;
        patch[knob::echoFb] = 1.0f;
        patch[knob::time] = 0.0f;
        prepare (patch);
        engine.setTempo (90.0);
        engine.setPitchBend (2.0);
        engine.setModWheel (1.0);
        engine.noteOn (60, 1.0);
        skip (framesIn (0.1));
        ASSERT_GT (engine.echo.echoLine[1000].left, 0.0f);

        prepare (patch);

        EXPECT_EQ (engine.ampLevel, 0.0);
        EXPECT_FALSE (engine.gate);
        EXPECT_EQ (engine.tempo, 120.0);
        EXPECT_EQ (engine.pitchBend, 0.0);
        EXPECT_EQ (engine.modWheel, 0.0);
        EXPECT_EQ (engine.echo.echoWrite, 0);
        for (const EchoFrame& frame : engine.echo.echoLine)
            ASSERT_TRUE (isSilent (frame));
        for (const StereoFrame& frame : render (framesIn (0.1)))
            ASSERT_TRUE (isSilent (frame));
    }

    TEST_F (LifeCycle, PrepareSizesTheEchoLineForTwoSeconds)
    {
        prepare (neutralPatch(), 44100.0);
        EXPECT_EQ (engine.echo.echoLine.size(), 88200u);
        EXPECT_EQ (engine.sampleRate, 44100.0);
    }

    TEST (Unprepared, RendersSilenceAndChangesNothing)
    {
        Engine engine;
        Patch patch = neutralPatch();
        engine.setTargets (patch);
        engine.noteOn (60, 1.0);
        const Engine before = engine;

        const StereoFrame frame = engine.renderFrame();

        EXPECT_EQ (frame.left, 0.0f);
        EXPECT_EQ (frame.right, 0.0f);
        EXPECT_EQ (engine.smoothed, before.smoothed);
        EXPECT_EQ (engine.ampLevel, before.ampLevel);
        EXPECT_EQ (engine.random.rngState, before.random.rngState);
        EXPECT_EQ (std::memcmp (&engine.decimator, &before.decimator, sizeof (Decimator)), 0);
    }

    TEST (Moving, HandsTheEchoLineOver)
    {
        Engine engine;
        engine.prepare (testRate, neutralPatch());
        const EchoFrame* storage = engine.echo.echoLine.data();
        const Engine moved = std::move (engine);
        EXPECT_EQ (moved.echo.echoLine.data(), storage);
    }
}
