/*
 * Turns a parameter's plain value into display text, with a scale and unit chosen by its index and
 * percent for the rest.
 */
#include "ValueText.h"

#include "Patch.h"

#include <cmath>

namespace dorva
{
    namespace
    {
        juce::String withUnit (int number, const char* unit)
        {
            return juce::String (number) + unit;
        }
    }

    // Integer factors multiply in float, decimal ones in double; nearest is JUCE's rounding
    // to the nearest integer, ties to even.
    juce::String formatValue (int index, float value)
    {
        const double v = static_cast<double> (value);

        switch (index)
        {
            // Centred on zero: 0 gives -24, 0.5 gives 0 and 1 gives 24.
            case knob::interval: return withUnit (juce::roundToInt (48.0f * value) - 24, " st");
            case knob::fine:     return withUnit (juce::roundToInt (80.0f * value) - 40, " ct");
            case knob::cutoff:   return withUnit (juce::roundToInt (32.0 * std::exp2 (9.3 * v)), " Hz");
            case knob::lfoA:     return juce::String (0.025 * std::exp2 (10.0 * v), 2) + " Hz";
            // Rounding before the power keeps the factor a power of two: 0.5 gives 2^0, shown as
            // 1.000x, and 1 gives 2^4, shown as 16.000x.
            case knob::lfoB:     return juce::String (std::exp2 (static_cast<double> (juce::roundToInt (8.0f * value) - 4)), 3) + "x";
            case knob::time:     return withUnit (juce::roundToInt (910.0f * value + 35.0f), " ms");
            default:             return withUnit (juce::roundToInt (100.0f * value), "%");
        }
    }
}
