#pragma once

namespace dorva
{
    // The amplifier's velocity scaling: velocity 0 still plays at 0.36 of full level.

    inline constexpr double quietestVelocityGain = 0.36;
    inline constexpr double velocityGainRange = 0.64;

    constexpr double velocityGain (double velocity) noexcept
    {
        return quietestVelocityGain + velocityGainRange * velocity;
    }
}
