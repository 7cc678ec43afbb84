#pragma once

// The text a knob shows under itself, and the status line shows for a matrix cell.

#include <juce_core/juce_core.h>

namespace dorva
{
    // The value text of parameter `index` at the plain value `value`.
    juce::String formatValue (int index, float value);
}
