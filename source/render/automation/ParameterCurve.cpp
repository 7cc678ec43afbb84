#include "ParameterCurve.h"

#include "Parameters.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace dorva
{
    namespace
    {
        std::string curveNumber (double value) { return juce::String (value).toStdString(); }

        std::string whyValueRefused (int parameter, float value)
        {
            if (! std::isfinite (value))
                return "a value is not a finite number";

            const float low = parameterMinimum (parameter);
            const float high = parameterMaximum (parameter);

            if (value < low || value > high)
                return "the value " + curveNumber (value) + " is out of the parameter's range (" + curveNumber (low) + " to "
                       + curveNumber (high) + ")";

            return {};
        }
    }

    std::string whyCurveRefused (const ParameterCurve& curve, std::size_t firstPoint)
    {
        const std::string label = "the curve of parameter " + std::to_string (curve.parameter) + ": ";

        if (curve.breakpoints.empty() == curve.steps.empty())
            return label + (curve.steps.empty() ? "it has no points" : "it has both breakpoints and steps");

        for (std::size_t i = firstPoint; i < curve.breakpoints.size(); ++i)
        {
            const auto& point = curve.breakpoints[i];

            if (! std::isfinite (point.seconds) || point.seconds < 0.0)
                return label + "the time " + curveNumber (point.seconds) + " is not a time in seconds (0 or later)";

            if (i > 0 && point.seconds < curve.breakpoints[i - 1].seconds)
                return label + "the time " + curveNumber (point.seconds) + " comes before the time of the point before it";

            if (auto why = whyValueRefused (curve.parameter, point.value); ! why.empty())
                return label + why;
        }

        for (std::size_t i = firstPoint; i < curve.steps.size(); ++i)
        {
            const auto& step = curve.steps[i];

            if (step.frame < 0)
                return label + "the frame " + std::to_string (step.frame) + " is before the first (0)";

            if (i > 0 && step.frame <= curve.steps[i - 1].frame)
                return label + "the frame " + std::to_string (step.frame) + " does not come after the frame before it";

            if (auto why = whyValueRefused (curve.parameter, step.value); ! why.empty())
                return label + why;
        }

        return {};
    }
}
