#pragma once

namespace dorva
{
    // The one-pole step used throughout the voice: a value x follows a target t with a time
    // constant of tau seconds at rate R by x = x + (t - x) / (tau x R + 1). The divisor depends
    // only on the controls of a frame, so it is taken once as a coefficient and multiplied.

    constexpr double onePoleCoefficient (double tau, double rate) noexcept
    {
        return 1.0 / (tau * rate + 1.0);
    }

    constexpr double onePoleStep (double x, double target, double coefficient) noexcept
    {
        return x + (target - x) * coefficient;
    }
}
