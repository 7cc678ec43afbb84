#pragma once

// Parameter smoothing: once per host frame every working value moves towards its target with
// an 8 ms time constant, all 96 in single precision with one coefficient.

#include "Patch.h"

#include <bit>
#include <cstdint>

namespace dorva
{
    inline constexpr double parameterSmoothingTime = 0.008;

    inline float smoothingCoefficient (double sampleRate) noexcept
    {
        return static_cast<float> (1.0 / (parameterSmoothingTime * sampleRate));
    }

    // One smoothing step; returns whether any working value moved. Once none moves, further steps
    // towards the same targets would change nothing either.
    inline bool smoothTowards (Patch& smoothed, const Patch& targets, float coefficient) noexcept
    {
        float* __restrict values = smoothed.values.data();
        const float* __restrict goals = targets.values.data();
        std::uint32_t changedBits = 0;
        for (std::size_t i = 0; i < smoothed.values.size(); ++i)
        {
            const float next = values[i] + coefficient * (goals[i] - values[i]);
            changedBits |= std::bit_cast<std::uint32_t> (next) ^ std::bit_cast<std::uint32_t> (values[i]);
            values[i] = next;
        }
        return changedBits != 0;
    }
}
