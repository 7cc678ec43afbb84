#pragma once

// Writing plain values into the host parameters, the one way every edit, program load and
// state restore reaches the host: the value itself, limited to the range, and the host told.

#include "FiniteParameter.h"
#include "OpenGestures.h"
#include "Patch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace dorva
{
    using ParameterList = std::array<FiniteParameter*, parameterCount>;

    // Limits the value to the parameter's range, keeps it bit for bit and tells the host; a value
    // that is not a finite number changes nothing. No gesture is opened.
    void writePlainValue (FiniteParameter& parameter, float plainValue);

    // Writes the 96 values in index order, each inside its own begin/end gesture, as a program
    // load reaches the host; a value whose parameter has a gesture open already is written
    // inside that one.
    void writePatch (const ParameterList& params, const OpenGestures& open, const Patch& patch);
}
