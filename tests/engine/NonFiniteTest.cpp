// An engine that was made to hold a value that is not a finite number goes back to silence
// after the block that showed it, and plays again from the next note; settings and rates far
// outside their ranges never make it index outside its arrays.

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace dorva;

namespace
{
    constexpr int blockFrames = 256;
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // The default sound with a note held and a long, loud echo, so that every stage carries
    // signal when the fault arrives.
    Patch echoingPatch()
    {
        Patch p = neutralPatch();
        p[knob::sub] = 0.4f;
        p[knob::noise] = 0.1f;
        p[knob::feedback] = 0.5f;
        p[knob::echoFb] = 1.0f;
        p[knob::echoMix] = 0.6f;
        p[knob::width] = 0.7f;
        p[matrixIndex (source::lfoB, destination::pan)] = 0.5f;
        return p;
    }

    struct FaultCase
    {
        const char* name;
        std::function<void (Engine&)> inject;
    };

    void PrintTo (const FaultCase& c, std::ostream* os) { *os << c.name; }

    class NonFiniteState : public PreparedEngine, public ::testing::WithParamInterface<FaultCase>
    {
    protected:
        // Renders one block and lets the engine look at it, as the audio callback does.
        bool renderBlock (std::vector<StereoFrame>& out)
        {
            out = render (blockFrames);
            return engine.recoverFromNonFinite (blockFrames);
        }

        static bool allFinite (const std::vector<StereoFrame>& frames)
        {
            return std::all_of (frames.begin(), frames.end(), [] (const StereoFrame& f) { return std::isfinite (f.left) && std::isfinite (f.right); });
        }

        static float loudest (const std::vector<StereoFrame>& frames)
        {
            float peak = 0.0f;
            for (const auto& f : frames)
                peak = std::max ({ peak, std::abs (f.left), std::abs (f.right) });
            return peak;
        }
    };

    TEST_P (NonFiniteState, RecoversToSilenceWithinOneBlockAndPlaysAgain)
    {
        prepare (echoingPatch());
        engine.noteOn (60, 0.8);
        std::vector<StereoFrame> out;

        for (int b = 0; b < 40; ++b)
            ASSERT_FALSE (renderBlock (out)) << "a sound engine found a fault in block " << b;
        ASSERT_GT (loudest (out), 0.01f);

        GetParam().inject (engine);

        // The block that carried the fault is found out at its end...
        EXPECT_TRUE (renderBlock (out));
        // ...and the next one is silent: nothing of the fault is left in the voice or the echo.
        EXPECT_FALSE (renderBlock (out));
        ASSERT_TRUE (allFinite (out));
        EXPECT_EQ (loudest (out), 0.0f);

        engine.noteOn (64, 0.8);
        for (int b = 0; b < 10; ++b)
        {
            ASSERT_FALSE (renderBlock (out)) << "block " << b << " after the new note";
            ASSERT_TRUE (allFinite (out));
        }
        EXPECT_GT (loudest (out), 0.01f);
    }

    INSTANTIATE_TEST_SUITE_P (Engine, NonFiniteState, ::testing::Values (
        FaultCase { "amp_level_nan", [] (Engine& e) { e.ampLevel = notANumber; } },
        FaultCase { "envelope_infinite", [] (Engine& e) { e.envLevel = infinity; } },
        FaultCase { "gliding_note_nan", [] (Engine& e) { e.currentNote = notANumber; } },
        FaultCase { "oscillator_phase_nan", [] (Engine& e) { e.oscillators.oscAPhase = notANumber; } },
        FaultCase { "filter_state_infinite", [] (Engine& e) { e.core.svfState1 = -infinity; } },
        FaultCase { "core_feedback_nan", [] (Engine& e) { e.core.coreOutput = notANumber; } },
        FaultCase { "hold_value_nan", [] (Engine& e) { e.motion.holdSmoothed = notANumber; } },
        FaultCase { "pan_nan", [] (Engine& e) { e.motion.pan = notANumber; } },
        // a sample that is not a number on its way to the echo: the line records it, and the
        // following blocks (longer than the echo's delay) show it is gone again
        FaultCase { "sample_into_the_echo_nan", [] (Engine& e) { e.decimator.history[6] = notANumber; } },
        FaultCase { "working_cutoff_nan", [] (Engine& e) { e.smoothed[knob::cutoff] = std::numeric_limits<float>::quiet_NaN(); } },
        FaultCase { "tempo_nan", [] (Engine& e) { e.setTempo (notANumber); } },
        FaultCase { "pitch_bend_infinite", [] (Engine& e) { e.setPitchBend (infinity); } }),
        CaseName());

    // Rates a host should never give: the line is never longer than at the highest rate, and none
    // at all for a rate that gives no frame, in which case the frames are silent.
    TEST_F (PreparedEngine, EchoLineLengthForAbsurdRates)
    {
        const struct { double rate; std::size_t frames; } cases[] = {
            { notANumber, 0 }, { -infinity, 0 }, { -48000.0, 0 }, { 0.0, 0 }, { 0.4, 0 }, { 0.5, 1 },
            { 48000.0, 96000 }, { highestSampleRate, 2 * static_cast<std::size_t> (highestSampleRate) },
            { 1.0e12, 2 * static_cast<std::size_t> (highestSampleRate) }, { infinity, 2 * static_cast<std::size_t> (highestSampleRate) },
        };

        for (const auto& c : cases)
        {
            prepare (echoingPatch(), c.rate);
            EXPECT_EQ (engine.echo.echoLine.size(), c.frames) << "at " << c.rate << " Hz";
        }

        prepare (echoingPatch(), notANumber);
        engine.noteOn (60, 1.0);
        EXPECT_TRUE (isSilent (engine.renderFrame()));
    }

    // Settings far outside their ranges, straight into the engine, at the ends of the rates: the
    // frames are rendered (the sanitizer build checks every read), and the faults recovered.
    TEST_F (PreparedEngine, AbsurdSettingsAreRenderedAndRecovered)
    {
        const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), -1.0e30f, 1.0e30f, -3.0f, 7.0f };

        for (const double rate : { 1.0, 8000.0, 384000.0 })
            for (const float value : values)
            {
                Patch p = echoingPatch();
                for (const int k : { knob::time, knob::width, knob::lfoB, knob::lfoA, knob::cutoff, knob::glide })
                    p[k] = value;

                prepare (echoingPatch(), rate);
                engine.noteOn (60, 1.0);
                engine.setTargets (p);
                engine.setTempo (static_cast<double> (value));
                skip (blockFrames);
                engine.recoverFromNonFinite (blockFrames);

                engine.setTargets (echoingPatch());
                engine.setTempo (120.0);
                skip (blockFrames);
                engine.recoverFromNonFinite (blockFrames);
                const StereoFrame f = engine.renderFrame();
                EXPECT_TRUE (std::isfinite (f.left) && std::isfinite (f.right)) << value << " at " << rate << " Hz";
            }
    }
}
