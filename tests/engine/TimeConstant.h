#pragma once

// Measures a time constant the way a scope would: the steps a value takes to cover 63.2 %
// (1 - 1/e) of the way from where it starts to where it is heading.

#include <cmath>

namespace dorva
{
    // Calls `step` (one sample forward, returning the new value) until the value has covered
    // 1 - 1/e of the way from `start` to `target`; returns the number of calls, or -1 if `limit`
    // calls were not enough.
    template <typename Step>
    int stepsToOneTimeConstant (double start, double target, Step&& step, int limit)
    {
        const double remaining = std::exp (-1.0);
        for (int n = 1; n <= limit; ++n)
            if ((step() - target) / (start - target) <= remaining)
                return n;
        return -1;
    }
}
