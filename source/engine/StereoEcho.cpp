#include "StereoEcho.h"

#include "VoiceRate.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace dorva
{
    void StereoEcho::prepare (double sampleRate)
    {
        // Also for a rate that is not a number, or far too high, the length is a count the line
        // can be given: none, or at most the frames of the highest rate.
        constexpr double longestLine = echoLineSeconds * highestSampleRate;
        const double frames = std::trunc (echoLineSeconds * sampleRate);
        echoLine.assign (frames >= 1.0 ? static_cast<std::size_t> (std::min (frames, longestLine)) : 0, EchoFrame {});
        echoWrite = 0;
    }

    namespace
    {
        constexpr std::uint32_t magnitudeBits = 0x7fffffffu;
        constexpr std::uint32_t infinityBits = 0x7f800000u; // this and above: infinite or not a number

        // The largest magnitude of the frames' values, as the bits of a float.
        std::uint32_t largestMagnitudeBits (const EchoFrame* first, const EchoFrame* last) noexcept
        {
            std::uint32_t largest = 0;
            for (const EchoFrame* frame = first; frame != last; ++frame)
                largest = std::max ({ largest, std::bit_cast<std::uint32_t> (frame->left) & magnitudeBits,
                                      std::bit_cast<std::uint32_t> (frame->right) & magnitudeBits });
            return largest;
        }
    }

    bool StereoEcho::isFinite (int framesWritten) const noexcept
    {
        const int frames = static_cast<int> (echoLine.size());
        const int count = std::clamp (framesWritten, 0, frames);

        // Every value in the line was written by write, so the frames of the last block are the
        // only ones that can have brought in a value that is not a number. They end at echoWrite
        // and may wrap round the end of the line.
        const EchoFrame* line = echoLine.data();
        const int start = echoWrite - count;
        const std::uint32_t largest = start >= 0
            ? largestMagnitudeBits (line + start, line + echoWrite)
            : std::max (largestMagnitudeBits (line + start + frames, line + frames), largestMagnitudeBits (line, line + echoWrite));

        return largest < infinityBits;
    }

    void StereoEcho::silence() noexcept
    {
        std::fill (echoLine.begin(), echoLine.end(), EchoFrame {});
    }
}
