#pragma once

// The amplitude envelope: an attack aiming past full level at 1.01, a decay to SUSTAIN while
// the key is held and a release to silence, each a one-pole step.

#include "OnePole.h"
#include "Patch.h"

namespace dorva
{
    inline constexpr double attackTarget = 1.01;
    inline constexpr double attackEndLevel = 1.0;
    inline constexpr double attackTimeFloor = 0.0007;
    inline constexpr double decayTimeRange = 1.6;
    inline constexpr double decayTimeFloor = 0.006;
    inline constexpr double releaseTimeRange = 2.6;
    inline constexpr double releaseTimeFloor = 0.006;

    // The attack time squares its knob in single precision.
    constexpr double attackTime (float a) noexcept { return static_cast<double> (a * a) + attackTimeFloor; }
    constexpr double decayTime (double d) noexcept { return decayTimeRange * (d * d) + decayTimeFloor; }
    constexpr double releaseTime (double r) noexcept { return releaseTimeRange * (r * r) + releaseTimeFloor; }

    // The one-pole coefficients of the three stages and the sustain level.
    struct AmpEnvelopeRates
    {
        double attack;
        double decay;
        double release;
        double sustain;
    };

    inline AmpEnvelopeRates ampEnvelopeRates (const Patch& p, double rate) noexcept
    {
        return { onePoleCoefficient (attackTime (p[knob::attack]), rate),
                 onePoleCoefficient (decayTime (p[knob::decay]), rate),
                 onePoleCoefficient (releaseTime (p[knob::release]), rate),
                 p[knob::sustain] };
    }

    inline void stepAmpEnvelope (double& level, bool& attacking, bool gate, const AmpEnvelopeRates& rates) noexcept
    {
        if (! gate)
            level = onePoleStep (level, 0.0, rates.release);
        else if (attacking)
            level = onePoleStep (level, attackTarget, rates.attack);
        else
            level = onePoleStep (level, rates.sustain, rates.decay);

        if (level >= attackEndLevel)
            attacking = false;
    }
}
