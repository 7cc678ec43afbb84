#pragma once

// The controls of a frame, worked out again only when the working values, the rate or the
// tempo have changed since the last frame (bit for bit), as they rarely do once a knob has
// settled.

#include "FrameControls.h"
#include "Patch.h"

#include <cstring>

class FrameControlCache
{
public:
    const FrameControls& update (const Patch& smoothed, double sampleRate, double tempo) noexcept
    {
        if (! valid || ! sameBits (patch, smoothed) || ! sameBits (rate, sampleRate) || ! sameBits (beats, tempo))
        {
            controls = FrameControls::fromPatch (smoothed, sampleRate, tempo);
            patch = smoothed;
            rate = sampleRate;
            beats = tempo;
            valid = true;
        }
        return controls;
    }

private:
    template <typename T>
    static bool sameBits (const T& a, const T& b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    FrameControls controls {};
    Patch patch {};
    double rate = 0.0;
    double beats = 0.0;
    bool valid = false;
};
