#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorva
{
    // A choke's way to silence: the output's gain falls from 1 to 0 along half a cosine over a
    // few milliseconds, where cutting at once would click.
    class ChokeFade
    {
    public:
        static constexpr double seconds = 0.004;

        // Starts the fade unless one is under way (starting again would lift the gain back to 1).
        void start (double sampleRate) noexcept
        {
            if (remaining > 0)
                return;
            length = std::max (1, static_cast<int> (std::lround (seconds * sampleRate)));
            remaining = length;
        }

        bool active() const noexcept { return remaining > 0; }

        // The gain of the next frame while active: from just below 1 down to 0 in the last frame.
        double step() noexcept
        {
            remaining = std::max (0, remaining - 1);
            return 0.5 - 0.5 * std::cos (std::numbers::pi * static_cast<double> (remaining) / static_cast<double> (length));
        }

    private:
        int length = 1;
        int remaining = 0;
    };
}
