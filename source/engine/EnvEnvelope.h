#pragma once

namespace dorva
{
    // The ENV modulation source: raised to 1 by every note start, then decaying towards 0 with a
    // time constant of 1.8 x T^2 + 5 ms, whether the key is held or not.

    inline constexpr double envTimeRange = 1.8;
    inline constexpr double envTimeFloor = 0.005;

    constexpr double envTime (double t) noexcept
    {
        return envTimeRange * (t * t) + envTimeFloor;
    }

    constexpr double stepEnvEnvelope (double level, double coefficient) noexcept
    {
        return level - level * coefficient;
    }
}
