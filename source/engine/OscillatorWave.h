#pragma once

// The morphing waveform of both oscillators: sine at shape 0, corrected sawtooth at 0.5 and a
// corrected pulse of width pw with zero mean at 1, crossfaded linearly in between.

#include "Phase.h"
#include "PolyBlep.h"

#include <cmath>

namespace dorva
{
    inline constexpr double sawShape = 0.5;

    inline double oscillatorWave (double p, double dt, double shape, double pw) noexcept
    {
        const double saw = 2.0 * p - 1.0 - polyBlep (p, dt);

        if (shape < sawShape)
            return (1.0 - 2.0 * shape) * std::sin (twoPi * p) + 2.0 * shape * saw;

        const double pulse = (p < pw ? 1.0 : -1.0) + polyBlep (p, dt) - polyBlep (wrapPhase (p - pw), dt)
                             - (2.0 * pw - 1.0);
        return (2.0 * shape - 1.0) * pulse + (2.0 - 2.0 * shape) * saw;
    }
}
