#pragma once

// The half-band decimator: 15 taps over the most recent voice samples turn two voice samples
// into one host sample, with a gain of exactly 1 at DC and a delay of 7 voice samples.

#include <array>
#include <cstddef>

namespace dorva
{
    inline constexpr std::size_t decimatorTaps = 15;
    inline constexpr std::size_t centreTap = decimatorTaps / 2;

    inline constexpr std::array<double, decimatorTaps> halfBandCoefficients {
        -0.002, 0.0, 0.0204, 0.0, -0.0761, 0.0, 0.3077, 0.5, 0.3077, 0.0, -0.0761, 0.0, 0.0204, 0.0, -0.002
    };

    struct Decimator
    {
        std::array<double, decimatorTaps> history {}; // index 0 the newest voice sample

        // Makes room for the two voice samples of a frame, which go into history[1] and history[0].
        void shift() noexcept
        {
            const std::array<double, decimatorTaps> older = history;
            for (std::size_t k = 2; k < decimatorTaps; ++k)
                history[k] = older[k - 2];
        }

        // Every odd tap but the centre one is zero and is skipped; the others are summed in order.
        double output() const noexcept
        {
            double y = 0.0;
            for (std::size_t k = 0; k < decimatorTaps; ++k)
                if (k % 2 == 0 || k == centreTap)
                    y += halfBandCoefficients[k] * history[k];
            return y;
        }
    };
}
