#pragma once

// The pan gains: WIDTH scales the pan position, and the squares of the two gains add to 2.

#include <cmath>

namespace dorva
{
    struct PanGains
    {
        double left;
        double right;
    };

    inline PanGains panGains (double width, double pan) noexcept
    {
        return { std::sqrt (1.0 - width * pan), std::sqrt (1.0 + width * pan) };
    }
}
