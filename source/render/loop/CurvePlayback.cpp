#include "CurvePlayback.h"

#include "Performance.h"

#include <algorithm>

namespace dorva
{
    namespace
    {
        float valueOf (const ParameterCurve& curve, std::size_t index)
        {
            return curve.steps.empty() ? curve.breakpoints[index].value : curve.steps[index].value;
        }
    }

    CurvePlayback::CurvePlayback (const std::vector<ParameterCurve>* curves, double sampleRate)
    {
        if (curves == nullptr)
            return;

        cursors.reserve (curves->size());

        for (const auto& curve : *curves)
        {
            Cursor cursor;
            cursor.curve = &curve;

            for (const auto& point : curve.breakpoints)
                cursor.frames.push_back (sampleAt (point.seconds, sampleRate));

            for (const auto& step : curve.steps)
                cursor.frames.push_back (step.frame);

            if (! cursor.frames.empty())
                cursors.push_back (std::move (cursor));
        }

        next = cursors.empty() ? never : 0;
    }

    void CurvePlayback::setAt (std::int64_t frame, Reactor& reactor)
    {
        next = never;

        for (auto& cursor : cursors)
        {
            if (cursor.due == frame)
                advance (cursor, frame, reactor);

            next = std::min (next, cursor.due);
        }
    }

    void CurvePlayback::advance (Cursor& cursor, std::int64_t frame, Reactor& reactor)
    {
        const auto& curve = *cursor.curve;
        const auto& frames = cursor.frames;
        const std::size_t count = frames.size();

        while (cursor.after < count && frames[cursor.after] <= frame)
            ++cursor.after;

        const std::size_t after = cursor.after;
        float value = valueOf (curve, after == 0 ? 0 : after - 1);
        const bool ramps = ! curve.breakpoints.empty() && after > 0 && after < count
                           && ! juce::exactlyEqual (valueOf (curve, after - 1), valueOf (curve, after));

        if (ramps)
        {
            const double from = valueOf (curve, after - 1);
            const double to = valueOf (curve, after);
            const auto start = frames[after - 1];
            const double along = static_cast<double> (frame - start) / static_cast<double> (frames[after] - start);
            value = static_cast<float> (from + (to - from) * along);
        }

        if (! cursor.started || ! juce::exactlyEqual (value, cursor.lastSet))
        {
            reactor.setParameterValue (curve.parameter, value);
            cursor.lastSet = value;
            cursor.started = true;
        }

        if (after == count)
            cursor.due = never;
        else if (ramps)
            cursor.due = std::min (frames[after], (frame / rampFrames + 1) * rampFrames);
        else
            cursor.due = frames[after];
    }
}
