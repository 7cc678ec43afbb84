#pragma once

namespace dorva
{
    // Glide: the sounding pitch follows the played note with a time constant of 0.32 x g^2 seconds
    // plus 30 microseconds, so GLIDE 0 is effectively a jump.

    inline constexpr double glideTimeRange = 0.32;
    inline constexpr double glideTimeFloor = 0.00003;

    constexpr double glideTime (double g) noexcept
    {
        return glideTimeRange * (g * g) + glideTimeFloor;
    }
}
