#pragma once

namespace dorva
{
    // The polyBLEP correction for a unit step at phase 0 of a wave whose phase is t and whose
    // increment per sample is dt.

    inline double polyBlep (double t, double dt) noexcept
    {
        if (t < dt)
        {
            const double x = t / dt - 1.0;
            return -(x * x);
        }
        if (t > 1.0 - dt)
        {
            const double x = (t - 1.0) / dt + 1.0;
            return x * x;
        }
        return 0.0;
    }
}
