#pragma once

// The mixer: BALANCE crossfades A to B, RING crossfades that blend to 1.6 x A x B, and SUB
// and NOISE are added at their own levels.

#include "Oscillators.h"
#include "Patch.h"

namespace dorva
{
    inline constexpr double ringGain = 1.6;

    struct MixerLevels
    {
        double sub;
        double blend;    // 1 - RING
        double balance;
        double ring;     // 1.6 x RING
        double noise;

        static MixerLevels fromPatch (const Patch& p) noexcept
        {
            const double ringAmount = p[knob::ring];
            return { p[knob::sub], 1.0 - ringAmount, p[knob::balance], ringGain * ringAmount, p[knob::noise] };
        }
    };

    inline double mixSources (const MixerLevels& levels, const OscillatorOutputs& waves, double noise) noexcept
    {
        return levels.sub * waves.sub
             + levels.blend * (waves.oscA + levels.balance * (waves.oscB - waves.oscA))
             + levels.ring * waves.oscA * waves.oscB
             + levels.noise * noise;
    }
}
