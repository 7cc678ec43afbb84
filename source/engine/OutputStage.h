#pragma once

// The output stage: ECHO MIX lowers the dry signal to half as it raises the echo, and LEVEL
// drives a soft saturator whose ceiling is 0.92.

#include "Patch.h"

#include <cmath>

namespace dorva
{
    inline constexpr double outputCeiling = 0.92;
    inline constexpr double levelRange = 1.45;
    inline constexpr double dryDuck = 0.5;

    struct OutputLevels
    {
        double dry;
        double echo;
        double level;

        static OutputLevels fromPatch (const Patch& p) noexcept
        {
            const double mix = p[knob::echoMix];
            return { 1.0 - dryDuck * mix, mix, p[knob::level] };
        }
    };

    inline float outputSample (const OutputLevels& levels, double dry, float delayed) noexcept
    {
        return static_cast<float> (outputCeiling * std::tanh ((levels.dry * dry + levels.echo * delayed) * levelRange * levels.level));
    }
}
