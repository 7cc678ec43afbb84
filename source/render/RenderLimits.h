#pragma once

// The bounds of what the tool renders, shared by the command line, its usage text and the
// render loop.

#include "Reactor.h"

namespace dorva
{
    namespace RenderLimits
    {
        inline constexpr int lowestRate = 8000;
        inline constexpr int highestRate = 384000;
        inline constexpr int largestBlock = 65536;
        inline constexpr double longestTail = Reactor::tailSeconds;

        // A batch runs on at most this many workers at once.
        inline constexpr int mostWorkers = 256;

        // Controllers 120 to 127 are the channel mode messages, which keep their meaning.
        inline constexpr int highestMappableController = 119;

        // A MIDI file that plays longer than --max-length (by default six hours, more than any
        // piece lasts) is refused; the option goes up to about eleven days.
        inline constexpr double defaultMaxLength = 6.0 * 3600.0;
        inline constexpr double largestMaxLength = 1.0e6;

        // An exact length in frames: the longest duration at the highest rate.
        inline constexpr long long mostFrames = static_cast<long long> (largestMaxLength) * highestRate;

        // The automatic tail ends once both channels have stayed below this level this long.
        inline constexpr double silenceDecibels = -90.0;
        inline constexpr double silenceSeconds = 0.5;
    }
}
