#pragma once

// Plays a job's parameter curves through a render, by one rule for every front end: a curve
// sets its parameter at the first frame (before the instrument is prepared, as a setting
// does), then at each breakpoint's or step's frame, and along a ramp between two breakpoints
// of different values at every frame that is a multiple of rampFrames (counted from the
// render's first frame, so that the ramps of several curves change at the same frames). The
// value at a frame along a ramp is the straight line between the two breakpoints' frames; a
// value the same as the last one set is not set again. The render ends the block at each
// frame the playback is due at, as it does for a mapped controller.

#include "ParameterCurve.h"
#include "Reactor.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace dorva
{
    class CurvePlayback
    {
    public:
        static constexpr std::int64_t rampFrames = 32;
        static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

        // No curves when null.
        CurvePlayback (const std::vector<ParameterCurve>* curves, double sampleRate);

        // The first frame at which some curve is to set its parameter (0 before the first call
        // of setAt), or never.
        std::int64_t nextChange() const noexcept { return next; }

        // Sets the parameters of the curves due at this frame, the frame nextChange gave.
        void setAt (std::int64_t frame, Reactor& reactor);

    private:
        struct Cursor
        {
            const ParameterCurve* curve = nullptr;
            std::vector<std::int64_t> frames; // of each point
            std::size_t after = 0;            // the first point after the frame reached
            float lastSet = 0.0f;
            bool started = false;
            std::int64_t due = 0;
        };

        std::vector<Cursor> cursors;
        std::int64_t next = never;

        static void advance (Cursor& cursor, std::int64_t frame, Reactor& reactor);
    };
}
