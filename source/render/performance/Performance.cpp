#include "Performance.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    namespace
    {
        constexpr std::int64_t nanosecondsPerSecond = 1000000000;

        // Far beyond the longest render (about eleven days), and far from overflowing below.
        constexpr double longestSeconds = 1.0e8;
    }

    std::int64_t nanosecondsOf (double seconds) noexcept
    {
        if (! (seconds > -longestSeconds)) // NaN too
            return -static_cast<std::int64_t> (longestSeconds) * nanosecondsPerSecond;

        return std::llround (std::min (seconds, longestSeconds) * static_cast<double> (nanosecondsPerSecond));
    }

    std::int64_t sampleAtNanoseconds (std::int64_t nanoseconds, double sampleRate) noexcept
    {
        // In whole numbers throughout: the whole seconds and the rest, each times the rate.
        const auto rate = static_cast<std::int64_t> (std::llround (sampleRate));
        std::int64_t seconds = nanoseconds / nanosecondsPerSecond;
        std::int64_t rest = nanoseconds % nanosecondsPerSecond;

        if (rest < 0)
        {
            rest += nanosecondsPerSecond;
            --seconds;
        }

        return seconds * rate + (rest * rate + nanosecondsPerSecond / 2) / nanosecondsPerSecond;
    }

    std::int64_t sampleAt (double seconds, double sampleRate) noexcept
    {
        return sampleAtNanoseconds (nanosecondsOf (seconds), sampleRate);
    }
}
