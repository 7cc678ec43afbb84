#include "ParameterWriting.h"

#include <cmath>

namespace dorva
{
    void writePlainValue (juce::AudioParameterFloat& parameter, float plainValue)
    {
        // A value that is not a finite number is ignored: the host is not told of it either.
        if (! std::isfinite (plainValue))
            return;

        // The range limits the normalised value to [0, 1].
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    void writePatch (const ParameterList& params, const OpenGestures& open, const Patch& patch)
    {
        for (int i = 0; i < parameterCount; ++i)
        {
            auto& parameter = *params[static_cast<std::size_t> (i)];
            const bool ownGesture = ! open.isOpen (i);
            if (ownGesture)
                parameter.beginChangeGesture();
            writePlainValue (parameter, patch[i]);
            if (ownGesture)
                parameter.endChangeGesture();
        }
    }
}
