// Parameter smoothing, glide, note starts, the amplitude and ENV envelopes and the life cycle.

#include "AmpEnvelope.h"
#include "EngineFixture.h"
#include "TimeConstant.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>

using namespace dorva;

namespace
{
    // The tests read the engine's own fields, so they check the control values directly instead of
    // judging them from the sound.
    class Smoothing : public PreparedEngine {};

    // A step of a knob from 0 to 1, timed at the host rate.
    class SmoothingTime : public PreparedEngine, public ::testing::WithParamInterface<double> {};

    // At 48 kHz the step should need 0.008 * 48000 = 384 frames, and one frame of slack covers the
    // rounding to whole frames. If the value never gets there within a second, the helper returns
    // -1 and the comparison fails.
    TEST_P (SmoothingTime, FollowsATargetWithAnEightMillisecondTimeConstant)
    {
        const double rate = GetParam();
        Patch start = neutralPatch();
        start[knob::drive] = 0.0f;
        prepare (start, rate);
        Patch target = start;
        target[knob::drive] = 1.0f;
        engine.setTargets (target);

        const int frames = stepsToOneTimeConstant (0.0, 1.0, [this]
        {
            engine.renderFrame();
            return static_cast<double> (engine.smoothed[knob::drive]);
        }, static_cast<int> (rate));

        EXPECT_NEAR (frames / rate, 0.008, 1.0 / rate);
    }

    INSTANTIATE_TEST_SUITE_P (Rates, SmoothingTime, ::testing::Values (44100.0, 48000.0, 96000.0));

    // After 384 steps of 1/384 the part left over is (1 - 1/384)^384, about 0.367, so the knob
    // stands near 0.633.
    TEST_F (Smoothing, ReachesAbout063After384FramesAt48k)
    {
        Patch start = neutralPatch();
        start[knob::drive] = 0.0f;
        prepare (start);
        Patch target = start;
        target[knob::drive] = 1.0f;
        engine.setTargets (target);

        skip (384);

        EXPECT_NEAR (engine.smoothed[knob::drive], 0.632, 1e-3);
    }

    // One value heads for 1 and the other for -1, so with one coefficient they stay mirror images.
    // This needs both to start from zero in neutralPatch.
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

    // Exact equality is meant: even a tiny ramp from some other starting value would show.
    TEST_F (Smoothing, DoesNotRampAfterPrepare)
    {
        Patch patch = neutralPatch();
        patch[knob::time] = 0.7f;
        prepare (patch);
        skip (10);
        EXPECT_EQ (engine.smoothed, patch);
        EXPECT_EQ (engine.targets, patch);
    }

    // The targets equal the starting values for 2000 frames, so an engine that stops smoothing
    // once settled must start again at setTargets. A single frame has to be enough to see
    // movement.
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

    // An octave's glide, timed at the voice rate.
    struct GlideCase
    {
        float glide;
        // Follows 0.32 * glide * glide + 0.00003, so 0.5 gives 0.08003.
        double seconds; // the time constant

        friend void PrintTo (const GlideCase& c, std::ostream* os) { *os << "glide " << c.glide; }
    };

    class GlideTime : public PreparedEngine, public ::testing::WithParamInterface<GlideCase> {};

    // The first note starts from silence and lands on 60 at once. The 100 voice samples then lift
    // the amplitude over the silence threshold, without which the second note would jump instead
    // of glide.
    TEST_P (GlideTime, MovesThePitchWithItsTimeConstant)
    {
        const auto& c = GetParam();
        Patch patch = neutralPatch();
        patch[knob::glide] = c.glide;
        prepare (patch);
        engine.noteOn (60, 1.0);
        skipVoiceSamples (100);
        ASSERT_EQ (engine.currentNote, 60.0);
        engine.noteOn (72, 1.0);

        const int samples = stepsToOneTimeConstant (60.0, 72.0, [this]
        {
            engine.renderVoiceSample();
            return engine.currentNote;
        }, static_cast<int> (testVoiceRate));

        // Two voice samples of slack cover counting in whole samples and the extra 1 in the step's
        // divisor.
        EXPECT_NEAR (samples / testVoiceRate, c.seconds, 2.0 / testVoiceRate);
    }

    INSTANTIATE_TEST_SUITE_P (Settings, GlideTime,
        ::testing::Values (GlideCase { 1.0f, 0.32003 },     // the longest
                           GlideCase { 0.5f, 0.08003 }));   // a quarter of it: the knob is squared

    // A time constant of 0.00003 s is about 2.9 voice samples at 96 kHz. Each step leaves some 74
    // % of the distance, so after 64 steps the octave has shrunk to less than 1e-7 semitones.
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

    // The longest glide is set so that a pitch that failed to jump would be far off. Nothing is
    // rendered before the checks, so they see what noteOn itself does.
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

    // The pitch must not move at the moment of the new note, only while rendering.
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
        // One time constant covers about 63 % of the octave, which puts the pitch near 67.6. The
        // bounds of 66 and 69 leave room on both sides.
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
        // Falling from full level to 0.0001 takes about 9.2 release time constants, or 55 ms at
        // the shortest release of 6 ms. The assertion confirms that the voice really counts as
        // silent before the next note.
        skip (framesIn (0.2));
        ASSERT_LT (engine.ampLevel, 0.0001);

        engine.noteOn (72, 1.0);

        EXPECT_EQ (engine.currentNote, 72.0);
    }

    // Half a second lets the level settle at the sustain of 0.3, far from both 0 and 1. One sample
    // of the shortest attack then adds about 0.71 / 68, roughly 0.01, so a restart from zero or a
    // jump to full level would both fail.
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
        // Each time comes from its knob: attack squared plus 0.0007, 1.6 times decay squared plus
        // 0.006, and 2.6 times release squared plus 0.006. A decay of 0.37 gives 0.22504.
        double attackTime; // the time constants of the three stages, in seconds
        double decayTime;
        double releaseTime;

        friend void PrintTo (const EnvelopeCase& c, std::ostream* os) { *os << c.name; }
    };

    // Steps the envelope functions directly without an Engine, so parameter smoothing cannot blur
    // the measured times.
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
            // The limit of 100 seconds turns an attack that never ends into a failed test instead
            // of a hang. On success level is left just past 1 and attacking is false, which is
            // where the decay and release tests begin.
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

    // The attack runs from 0 towards 1.01, so at level 1 there is 0.01 / 1.01 = 1/101 of the way
    // left. That takes ln 101, about 4.6 time constants, or 3.2 ms for the shortest setting.
    TEST_P (AmplitudeEnvelope, AttackCrossesFullLevelAfterLn101TimeConstants)
    {
        const double tau = GetParam().attackTime;
        EXPECT_NEAR (attackSamples() / testVoiceRate, std::log (101.0) * tau, 0.002 * tau + 4.0 / testVoiceRate);
        EXPECT_GE (level, 1.0);
        EXPECT_LT (level, 1.01);
    }

    // The attack must finish first, because decay only begins once the level has crossed 1. The
    // helper takes its start as a copy, so it stays fixed while the lambda moves level.
    TEST_P (AmplitudeEnvelope, DecayFallsTowardsSustainWithItsTimeConstant)
    {
        const auto& c = GetParam();
        attackSamples();
        const int samples = stepsToOneTimeConstant (level, c.sustain, [this]
        {
            stepAmpEnvelope (level, attacking, true, rates);
            return level;
        }, 10 * static_cast<int> (testVoiceRate));

        EXPECT_NEAR (samples / testVoiceRate, c.decayTime, 0.001 * c.decayTime + 2.0 / testVoiceRate);
    }

    // Passing false for the gate selects release, whatever the sustain setting is.
    TEST_P (AmplitudeEnvelope, ReleaseFallsTowardsSilenceWithItsTimeConstant)
    {
        const auto& c = GetParam();
        attackSamples();
        const int samples = stepsToOneTimeConstant (level, 0.0, [this]
        {
            stepAmpEnvelope (level, attacking, false, rates);
            return level;
        }, 10 * static_cast<int> (testVoiceRate));

        EXPECT_NEAR (samples / testVoiceRate, c.releaseTime, 0.001 * c.releaseTime + 2.0 / testVoiceRate);
    }

    // Decay and release times reach 2.606 s, so the limit of ten seconds in those tests leaves
    // room for the longest case.
    INSTANTIATE_TEST_SUITE_P (Settings, AmplitudeEnvelope,
        ::testing::Values (EnvelopeCase { "Shortest", 0.0f, 0.0f, 0.0f, 0.0f, 0.0007, 0.006, 0.006 },
                           EnvelopeCase { "Default", 0.02f, 0.37f, 0.45f, 0.31f, 0.0011, 0.22504, 0.25586 },
                           EnvelopeCase { "Middle", 0.5f, 0.5f, 0.5f, 0.5f, 0.2507, 0.406, 0.656 },
                           EnvelopeCase { "Longest", 1.0f, 1.0f, 0.2f, 1.0f, 1.0007, 1.606, 2.606 }),
        CaseName());

    class EnvelopeShape : public PreparedEngine {};

    // The gate stays on throughout, so the fall after the attack is decay and not release. With
    // sustain at 0, one decay time constant of 6 ms leaves 1/e of the level, about 0.37.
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

    // Each step covers a fixed share of the distance to 1, so the steps shrink until rounding
    // swallows them and the level stops just short of its target. Code that waits for the level to
    // equal the sustain exactly would wait for ever.
    TEST_F (EnvelopeShape, FullSustainSettlesNextToOneButNotOnIt)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        skip (framesIn (0.5));

        EXPECT_NEAR (engine.ampLevel, 1.0, 1e-12);
        EXPECT_NE (engine.ampLevel, 1.0);
    }

    // The new sustain reaches the envelope through the parameter smoothing, so the level follows
    // two lags in a row. At 8 ms, 0.2 s is 25 smoothing time constants.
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

    struct EnvTimeCase
    {
        float envTime;
        // Follows 1.8 * envTime * envTime + 0.005, so 0.5 gives 0.455.
        double seconds; // the time constant

        friend void PrintTo (const EnvTimeCase& c, std::ostream* os) { *os << "env time " << c.envTime; }
    };

    class EnvSourceTime : public PreparedEngine, public ::testing::WithParamInterface<EnvTimeCase> {};

    TEST_P (EnvSourceTime, StartsAtOneAndFallsWithItsTimeConstant)
    {
        const auto& c = GetParam();
        Patch patch = neutralPatch();
        patch[knob::envTime] = c.envTime;
        prepare (patch);
        engine.noteOn (60, 1.0);
        EXPECT_EQ (engine.envLevel, 1.0);

        // Closing the gate at once shows that the fall needs no held key.
        engine.gateOff();
        const int samples = stepsToOneTimeConstant (1.0, 0.0, [this]
        {
            engine.renderVoiceSample();
            return engine.envLevel;
        }, 10 * static_cast<int> (testVoiceRate));

        EXPECT_NEAR (samples / testVoiceRate, c.seconds, 0.001 * c.seconds + 2.0 / testVoiceRate);
    }

    INSTANTIATE_TEST_SUITE_P (Settings, EnvSourceTime,
        ::testing::Values (EnvTimeCase { 0.0f, 0.005 }, EnvTimeCase { 0.5f, 0.455 }, EnvTimeCase { 1.0f, 1.805 }));

    TEST_F (EnvSource, FallsTheSameWhetherTheKeyIsHeldOrNot)
    {
        prepare (neutralPatch());
        engine.noteOn (60, 1.0);
        // Copied after noteOn, so both engines hold the same note and state and differ only in the
        // gate. The levels must then match exactly, bit for bit.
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

    // Every control is moved away from its default and the echo is filled first, so that the
    // checks after the second prepare cannot pass by chance.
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
        // Slot 1000 is written within the first 0.1 s, so a value here proves there was an echo to
        // clear.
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
        // At the shortest time setting an echo returns within about 42 ms, so 0.1 s is long enough
        // for anything left in the line to be heard.
        for (const StereoFrame& frame : render (framesIn (0.1)))
            ASSERT_TRUE (isSilent (frame));
    }

    TEST_F (LifeCycle, PrepareSizesTheEchoLineForTwoSeconds)
    {
        prepare (neutralPatch(), 44100.0);
        // 2 * 44100 frames; the size follows the rate passed to prepare, not the default one.
        EXPECT_EQ (engine.echo.echoLine.size(), 88200u);
        EXPECT_EQ (engine.sampleRate, 44100.0);
    }

    // Notes and targets may arrive before prepare. The snapshot is taken after them, because
    // noteOn changes state itself and only renderFrame has to leave everything as it was.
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
        // Comparing the bytes covers the decimator's whole state without naming its fields.
        EXPECT_EQ (std::memcmp (&engine.decimator, &before.decimator, sizeof (Decimator)), 0);
    }

    // The same address after the move shows that the buffer changed owner and no samples were
    // copied.
    TEST (Moving, HandsTheEchoLineOver)
    {
        Engine engine;
        engine.prepare (testRate, neutralPatch());
        const EchoFrame* storage = engine.echo.echoLine.data();
        const Engine moved = std::move (engine);
        EXPECT_EQ (moved.echo.echoLine.data(), storage);
    }
}
