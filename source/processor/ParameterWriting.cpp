#include "ParameterWriting.h"

#include <cmath>

namespace dorva
{
    void writePlainValue (juce::AudioParameterFloat& parameter, float plainValue)
    {
        // A value that is not a finite number is ignored: the host is not told of it either.
        if (! std::isfinite (plainValue))
            return;

        // Limited to the range before it is converted: the conversion takes values inside it only.
        const auto& range = parameter.getNormalisableRange();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (juce::jlimit (range.start, range.end, plainValue)));
    }

    void writePatch (const ParameterList& params, const Patch& patch)
    {
        for (int i = 0; i < parameterCount; ++i)
        {
            auto& parameter = *params[static_cast<std::size_t> (i)];
            parameter.beginChangeGesture();
            writePlainValue (parameter, patch[i]);
            parameter.endChangeGesture();
        }
    }
}
