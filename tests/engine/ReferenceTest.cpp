// The engine against the plain reference voice, over whole performances: notes, legato, bends,
// the mod wheel, tempo changes and knobs that move, at both common rates.

#include "Engine.h"
#include "EngineFixture.h"
#include "HeavyPatches.h"
#include "Parameters.h"
#include "ReferenceVoice.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

using namespace dorva;

namespace
{
    // The heavy patch with a fast LFO B and a little pitch modulation from two rows.
    Patch everyRowPatch()
    {
        Patch p = heavyPatch();
        p[knob::lfoB] = 0.9f;
        p[matrixIndex (source::sampleHold, destination::pitch)] = 0.02f;
        p[matrixIndex (source::lfoA, destination::pitch)] = 0.01f;
        return p;
    }

    // Sets every depth of the matrix, so the two pitch depths from everyRowPatch are overwritten.
    // Sizes run through five steps from 0.06 to 0.30 and the sign alternates like a chessboard:
    // (0, 0) gives 0.06, (0, 1) gives -0.18 and (1, 2) gives -0.06.
    Patch fullMatrixPatch()
    {
        Patch p = everyRowPatch();
        p[knob::shapeA] = 0.8f;
        p[knob::shapeB] = 0.95f;
        p[knob::pulse] = 0.2f;
        p[knob::width] = 1.0f;
        for (int s = 0; s < matrixSide; ++s)
            for (int d = 0; d < matrixSide; ++d)
                p[matrixIndex (s, d)] = 0.06f * static_cast<float> (1 + (s + 2 * d) % 5) * ((s + d) % 2 == 0 ? 1.0f : -1.0f);
        return p;
    }

    // Builds on neutralPatch instead of the heavy patch, adding sub, noise, glide, a lower cutoff
    // and an audible echo.
    Patch plainPatch()
    {
        Patch p = neutralPatch();
        p[knob::sub] = 0.5f;
        p[knob::noise] = 0.2f;
        p[knob::glide] = 0.4f;
        p[knob::cutoff] = 0.6f;
        p[knob::echoMix] = 0.3f;
        p[knob::echoFb] = 0.5f;
        return p;
    }

    struct Performance
    {
        const char* name;
        // A function rather than a finished Patch, so the table of cases stays small and each test
        // builds its own patch when it runs.
        Patch (*patch)();
        double rate;

        // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
        // raw bytes.
        friend void PrintTo (const Performance& c, std::ostream* os) { *os << c.name; }
    };

    class AgainstReference : public ::testing::TestWithParam<Performance> {};

    // Drives both voices in lockstep with the same calls in the same order. Any new event must go
    // to both, or their states part and every later frame differs.
    TEST_P (AgainstReference, SoundsTheSameToRounding)
    {
        const auto& c = GetParam();
        const Patch patch = c.patch();
        Engine engine;
        ReferenceVoice reference;
        engine.prepare (c.rate, patch);
        reference.prepare (c.rate, patch);

        // At 48 kHz this is 72000 frames, or 1125 blocks. The note pattern repeats every 50
        // blocks, about 67 ms.
        const int frames = static_cast<int> (1.5 * c.rate);
        const int block = 64;
        Patch moved = patch;
        double worst = 0.0;
        for (int frame = 0; frame < frames; ++frame)
        {
            const int step = frame / block;
            // Every fourth block each parameter moves to one of five offsets from -0.1 to 0.1; at
            // step 4, parameter 0 gets (1 + 0) % 5 - 2 = -1, which is -0.05. Offsets are taken
            // from the original patch, so they do not add up over time, and the clamp keeps depths
            // in -1 to 1 and knobs in 0 to 1.
            if (frame % block == 0)
            {
                // Something happens at the start of every block, as the processor would do it.
                if (step % 4 == 0)
                    for (int i = 0; i < parameterCount; ++i)
                        moved[i] = std::clamp (patch[i] + 0.05f * static_cast<float> ((step / 4 + i) % 5 - 2), isMatrixIndex (i) ? -1.0f : 0.0f, 1.0f);
                engine.setTargets (moved);
                reference.setTargets (moved);
                // Tempo runs from 100 to 160, bend from -2 to 2 semitones and the wheel from 0 to
                // 1. Their cycles of 7, 9 and 11 blocks meet again only after 693 blocks, so the
                // combinations keep changing.
                engine.setTempo (100.0 + step % 7 * 10.0);
                reference.setTempo (100.0 + step % 7 * 10.0);
                engine.setPitchBend ((step % 9 - 4) * 0.5);
                reference.setPitchBend ((step % 9 - 4) * 0.5);
                engine.setModWheel ((step % 11) / 10.0);
                reference.setModWheel ((step % 11) / 10.0);
                // Step 0 plays note 40 at velocity 0.3, step 50 note 60 at 0.9 and step 100 note
                // 50 at 0.6.
                if (step % 50 == 0)
                {
                    engine.noteOn (40 + step % 30, 0.3 + (step % 3) * 0.3);
                    reference.noteOn (40 + step % 30, 0.3 + (step % 3) * 0.3);
                }
                if (step % 50 == 30)
                {
                    engine.gateOff();
                    reference.gateOff();
                }
                // The gate has been open since the start of the cycle and closes only at block 30,
                // so this note arrives while the last one is held.
                if (step % 50 == 20)
                {
                    engine.noteOn (60, 0.9); // legato
                    reference.noteOn (60, 0.9);
                }
            }
            const StereoFrame a = engine.renderFrame();
            const StereoFrame b = reference.renderFrame();
            // The difference is taken in double, so the subtraction adds no float rounding of its
            // own. Because the maximum is kept, the assertion stops at the first frame that goes
            // over.
            worst = std::max ({ worst, std::abs (static_cast<double> (a.left) - b.left), std::abs (static_cast<double> (a.right) - b.right) });
            ASSERT_LE (worst, 1e-5) << "frame " << frame;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Performances, AgainstReference,
        ::testing::Values (Performance { "Default48k", defaultPatch, 48000.0 },
                           Performance { "Default44k", defaultPatch, 44100.0 },
                           Performance { "EveryRow48k", everyRowPatch, 48000.0 },
                           Performance { "FullMatrix96k", fullMatrixPatch, 96000.0 },
                           Performance { "Plain48k", plainPatch, 48000.0 }),
        CaseName());

    // Compares the voice before decimation, echo and the conversion to float, which is why the
    // tolerance can be 1e-9 here and not 1e-5. The targets stay where prepare put them.
    TEST (SingleVoiceSamples, MatchTheReferenceToo)
    {
        const Patch patch = everyRowPatch();
        Engine engine;
        ReferenceVoice reference;
        engine.prepare (testRate, patch);
        reference.prepare (testRate, patch);
        engine.noteOn (50, 0.7);
        reference.noteOn (50, 0.7);
        for (int n = 0; n < 20000; ++n)
            ASSERT_NEAR (engine.renderVoiceSample(), reference.renderVoiceSample(), 1e-9) << n;
    }

    class Ceiling : public ::testing::TestWithParam<Performance> {};

    // The four knobs are raised before prepare, so they count in full from the first frame instead
    // of ramping up. The lower bound of 0.5 keeps a silent engine from passing.
    TEST_P (Ceiling, KeepsEveryOutputWithinPointNineTwo)
    {
        const auto& c = GetParam();
        Patch patch = c.patch();
        patch[knob::level] = 1.0f;
        patch[knob::drive] = 1.0f;
        patch[knob::echoFb] = 1.0f;
        patch[knob::echoMix] = 1.0f;
        Engine engine;
        engine.prepare (c.rate, patch);
        engine.noteOn (36, 1.0);
        float loudest = 0.0f;
        for (int frame = 0; frame < static_cast<int> (c.rate); ++frame)
        {
            const StereoFrame out = engine.renderFrame();
            loudest = std::max ({ loudest, std::abs (out.left), std::abs (out.right) });
        }
        EXPECT_LE (loudest, 0.92f);
        EXPECT_GT (loudest, 0.5f);
    }

    INSTANTIATE_TEST_SUITE_P (LoudPatches, Ceiling,
        ::testing::Values (Performance { "Default", defaultPatch, 48000.0 },
                           Performance { "EveryRow", everyRowPatch, 48000.0 },
                           Performance { "FullMatrix", fullMatrixPatch, 44100.0 },
                           Performance { "Plain", plainPatch, 48000.0 }),
        CaseName());
}
