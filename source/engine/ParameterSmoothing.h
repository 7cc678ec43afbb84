#pragma once

// Parameter smoothing: once per host frame every working value moves towards its target with
// an 8 ms time constant, all 96 in single precision with one coefficient.

#include "Patch.h"

inline constexpr double parameterSmoothingTime = 0.008;

inline float smoothingCoefficient (double sampleRate) noexcept
{
    return static_cast<float> (1.0 / (parameterSmoothingTime * sampleRate));
}

inline void smoothTowards (Patch& smoothed, const Patch& targets, float coefficient) noexcept
{
    for (std::size_t i = 0; i < smoothed.values.size(); ++i)
        smoothed.values[i] = smoothed.values[i] + coefficient * (targets.values[i] - smoothed.values[i]);
}
