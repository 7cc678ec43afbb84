#include "ParameterWriting.h"

namespace dorva
{
    void writePlainValue (FiniteParameter& parameter, float plainValue)
    {
        // A value that is not a finite number is ignored: the host is not told of it either.
        parameter.setPlainValueNotifyingHost (plainValue);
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
