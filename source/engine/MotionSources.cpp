#include "MotionSources.h"

#include "OnePole.h"

#include <cmath>

double lfoARate (float lfoA) noexcept
{
    return lfoALowestRate * static_cast<double> (std::exp2 (lfoAOctaves * lfoA));
}

double lfoBCyclesPerBeat (float lfoB) noexcept
{
    const int step = static_cast<int> (std::round (lfoB * lfoBSteps));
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
