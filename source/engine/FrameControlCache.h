#pragma once

// The controls of a frame, worked out again only when the working values, the rate or the
// tempo have changed: once the knobs have settled they stay the same for many frames.

#include "FrameControls.h"
#include "Patch.h"

#include <bit>
#include <cstdint>

namespace dorva
{
    class FrameControlCache
    {
    public:
        // The working values have (or may have) changed.
        void invalidate() noexcept { valid = false; }

        const FrameControls& update (const Patch& smoothed, double sampleRate, double tempo) noexcept
        {
            if (! valid || std::bit_cast<std::uint64_t> (sampleRate) != rateBits || std::bit_cast<std::uint64_t> (tempo) != tempoBits)
            {
                controls.update (smoothed, sampleRate, tempo);
                rateBits = std::bit_cast<std::uint64_t> (sampleRate);
                tempoBits = std::bit_cast<std::uint64_t> (tempo);
                valid = true;
            }
            return controls;
        }

    private:
        FrameControls controls {};
        std::uint64_t rateBits = 0;
        std::uint64_t tempoBits = 0;
        bool valid = false;
    };
}
