#pragma once

// Phases in cycles: the fractional part x - floor(x).

#include <cmath>

namespace dorva
{
    inline constexpr double twoPi = 6.283185307179586476925286766559;

    // Phases move by less than a cycle at a time, so the common cases avoid floor; for
    // -1 <= x < 2 each branch gives exactly x - floor(x).
    inline double wrapPhase (double x) noexcept
    {
        if (x >= 0.0 && x < 2.0)
            return x >= 1.0 ? x - 1.0 : x;
        if (x >= -1.0 && x < 0.0)
            return x + 1.0;
        return x - std::floor (x);
    }
}
