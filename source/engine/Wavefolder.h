#pragma once

// The sine wavefolder: amount f crossfades the signal to sin((1 + 7 f) x signal), so f = 0
// passes it unchanged and f = 1 gives sin(8 x signal).

#include <cmath>

namespace dorva
{
    inline constexpr double foldGainRange = 7.0;

    inline double fold (double x, double f) noexcept
    {
        if (! (f > 0.0)) // nothing to fold, and the sine would be weighted by zero
            return x;
        return x + f * (std::sin ((1.0 + foldGainRange * f) * x) - x);
    }
}
