#include "CaseName.h"
#include "CurvePlayback.h"
#include "Performance.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace dorva;

// The render library's rules alone, which both front ends play by: which frames a curve sets
// its parameter at (the frames the render ends its blocks at) with which value, and which
// sample a time falls on.

namespace
{
    constexpr int curvedParameter = 12;
    constexpr double framesPerSecond = 1000.0; // a frame a millisecond, to keep the frames readable

    struct Set
    {
        std::int64_t frame;
        float value;
    };

    struct CurveCase
    {
        std::string name;
        ParameterCurve curve;
        std::vector<Set> sets; // the frames the playback is due at, and the value after each

        friend void PrintTo (const CurveCase& c, std::ostream* os) { *os << c.name; }
    };

    class CurveRule : public ::testing::TestWithParam<CurveCase>
    {
    protected:
        juce::ScopedJuceInitialiser_GUI juce;
    };

    TEST_P (CurveRule, SetsItsParameterAtTheseFramesWithTheseValues)
    {
        const auto& c = GetParam();
        const std::vector<ParameterCurve> curves { c.curve };
        Reactor reactor;
        CurvePlayback playback (&curves, framesPerSecond);
        std::vector<Set> sets;

        for (int guard = 0; playback.nextChange() != CurvePlayback::never && guard < 1000; ++guard)
        {
            const auto frame = playback.nextChange();
            playback.setAt (frame, reactor);
            sets.push_back ({ frame, reactor.parameter (curvedParameter).get() });
        }

        ASSERT_EQ (sets.size(), c.sets.size());

        for (std::size_t i = 0; i < sets.size(); ++i)
        {
            EXPECT_EQ (sets[i].frame, c.sets[i].frame) << "set " << i;
            EXPECT_NEAR (sets[i].value, c.sets[i].value, 1.0e-6) << "set " << i;
        }
    }

    ParameterCurve curveOfBreakpoints (std::vector<Breakpoint> points) { return { curvedParameter, std::move (points), {} }; }
    ParameterCurve curveOfSteps (std::vector<FrameStep> points) { return { curvedParameter, {}, std::move (points) }; }

    INSTANTIATE_TEST_SUITE_P (
        Curves, CurveRule,
        ::testing::Values (
            // Held before the first breakpoint, then along the line on the grid of 32 frames.
            CurveCase { "RampOnTheGridOf32Frames", curveOfBreakpoints ({ { 0.010, 0.0f }, { 0.080, 1.0f } }),
                        { { 0, 0.0f }, { 10, 0.0f }, { 32, 22.0f / 70.0f }, { 64, 54.0f / 70.0f }, { 80, 1.0f } } },
            // A flat stretch sets nothing between its ends; two points at one time jump there.
            CurveCase { "FlatThenRamp", curveOfBreakpoints ({ { 0.010, 0.3f }, { 0.050, 0.3f }, { 0.090, 0.6f } }),
                        { { 0, 0.3f }, { 10, 0.3f }, { 50, 0.3f }, { 64, 0.3f + 0.3f * 14.0f / 40.0f }, { 90, 0.6f } } },
            CurveCase { "JumpAtOneTime", curveOfBreakpoints ({ { 0.020, 0.1f }, { 0.020, 0.9f }, { 0.050, 0.9f } }),
                        { { 0, 0.1f }, { 20, 0.9f }, { 50, 0.9f } } },
            CurveCase { "OneBreakpointIsASetting", curveOfBreakpoints ({ { 0.5, 0.7f } }), { { 0, 0.7f }, { 500, 0.7f } } },
            // Steps hold: no line between them, the first value from frame 0.
            CurveCase { "StepsHoldTheirValues", curveOfSteps ({ { 100, 0.5f }, { 101, 0.25f }, { 300, 0.75f } }),
                        { { 0, 0.5f }, { 100, 0.5f }, { 101, 0.25f }, { 300, 0.75f } } }),
        CaseName());

    struct TimeCase
    {
        std::string name;
        double seconds;
        double sampleRate;
        std::int64_t sample;

        friend void PrintTo (const TimeCase& c, std::ostream* os) { *os << c.name; }
    };

    class TimeRule : public ::testing::TestWithParam<TimeCase> {};

    TEST_P (TimeRule, PutsTheTimeOnThisSample)
    {
        EXPECT_EQ (sampleAt (GetParam().seconds, GetParam().sampleRate), GetParam().sample);
    }

    INSTANTIATE_TEST_SUITE_P (
        Times, TimeRule,
        ::testing::Values (
            // 1.265 s at 44.1 kHz is 55,786.5 samples: the later sample, whichever way the double errs.
            TimeCase { "HalfwayAsTyped", 1.265, 44100.0, 55787 },
            TimeCase { "HalfwayAsASum", 1.0 + 0.265, 44100.0, 55787 },
            TimeCase { "HalfwayFromTicks", 1265 * 0.001, 44100.0, 55787 },
            TimeCase { "JustBeforeHalfway", 1.2649999, 44100.0, 55786 },
            TimeCase { "ExactlyOnASample", 0.25, 48000.0, 12000 },
            TimeCase { "SixHoursAtTheHighestRate", 21600.0, 384000.0, 8294400000 },
            TimeCase { "BeforeTheStart", -0.5, 48000.0, -24000 }),
        CaseName());
}
