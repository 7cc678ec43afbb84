/*
 * Gives texts.hint unless hoverTarget is a matrix index; the check comes first because the target
 * then indexes two tables.
 */
#include "StatusLine.h"

#include "ValueText.h"

namespace dorva
{
    juce::String statusText (int hoverTarget, const Patch& values, const FaceTexts& texts)
    {
        if (! isMatrixIndex (hoverTarget))
            return texts.hint;

        return texts.parameterNames[static_cast<std::size_t> (hoverTarget)] + "   "
             + formatValue (hoverTarget, values[hoverTarget]);
    }
}
