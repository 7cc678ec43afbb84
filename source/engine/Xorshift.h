#pragma once

// The xorshift generator shared by the noise and the sample-and-hold.

#include <cstdint>

namespace dorva
{
    struct Xorshift
    {
        static constexpr std::uint32_t initialState = 1234567u;
        static constexpr double bipolarScale = 1.0 / 2147483648.0; // 2^-31

        std::uint32_t rngState = initialState;

        std::uint32_t next() noexcept
        {
            std::uint32_t x = rngState;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            rngState = x;
            return x;
        }

        // The next output mapped uniformly onto [-1, 1).
        double nextBipolar() noexcept
        {
            return static_cast<double> (next()) * bipolarScale - 1.0;
        }
    };
}
