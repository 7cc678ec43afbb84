#include "MotionSources.h"

#include "OnePole.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    double lfoARate (float lfoA) noexcept
    {
        return lfoALowestRate * static_cast<double> (std::exp2 (lfoAOctaves * lfoA));
    }

    double lfoBCyclesPerBeat (float lfoB) noexcept
    {
        // Limited first, so that no value (not even one that is not a number) makes a step
        // outside 0 to 8 before it becomes an integer.
        const float knobValue = lfoB >= 0.0f ? std::min (lfoB, 1.0f) : 0.0f;
        const int step = static_cast<int> (std::round (knobValue * lfoBSteps));
        return std::ldexp (1.0, step - lfoBCentreStep);
    }

    float padSource (float v) noexcept
    {
        return 2.0f * v - 1.0f;
    }

    MotionRates MotionRates::fromPatch (const Patch& p, double rate, double tempo) noexcept
    {
        return { lfoARate (p[knob::lfoA]) / rate,
                 (tempo / secondsPerMinute) * lfoBCyclesPerBeat (p[knob::lfoB]) / rate,
                 onePoleCoefficient (holdSmoothingTime, rate),
                 onePoleCoefficient (panSmoothingTime, rate),
                 padSource (p[knob::x]),
                 padSource (p[knob::y]) };
    }
}
