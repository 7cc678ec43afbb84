#pragma once

// A parameter moving over a render, in plain values: breakpoints in seconds with straight
// lines between them, or steps at frames, each value held from its frame to the next. Before
// its first point a curve holds the first value, after its last point the last one. The
// Python module's breakpoints and arrays and the command line's automation files both become
// these records, so that both front ends play a curve the same way (see CurvePlayback.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dorva
{
    struct Breakpoint
    {
        double seconds = 0.0;
        float value = 0.0f;
    };

    struct FrameStep
    {
        std::int64_t frame = 0;
        float value = 0.0f;
    };

    struct ParameterCurve
    {
        int parameter = 0;
        std::vector<Breakpoint> breakpoints; // in time order (two at one time: a jump there)
        std::vector<FrameStep> steps;        // in frame order; a curve has breakpoints or steps
    };

    // Why a curve cannot be played ("" when it can): no points, both kinds, times that are not
    // seconds from 0 or go backwards, frames that do not increase, values that are not finite
    // or lie outside the parameter's range. The parameter index must be valid already. Only the
    // points from firstPoint on are looked at (each with the one before it), for a reader that
    // checks each point as it adds it.
    std::string whyCurveRefused (const ParameterCurve& curve, std::size_t firstPoint = 0);
}
