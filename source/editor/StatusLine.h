#pragma once

// The line under the matrix: the usage hint, or the name and depth of the cell under the mouse.

#include "FaceTexts.h"
#include "Patch.h"

namespace dorva
{
    juce::String statusText (int hoverTarget, const Patch& values, const FaceTexts& texts);
}
