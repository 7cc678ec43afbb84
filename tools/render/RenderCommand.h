#pragma once

// The render itself, from the options to the finished WAV file: reads the MIDI file (or
// takes the demo phrase) and the saved state, opens the output, sets up the instrument,
// renders and moves the file into place. Failures are told on standard error.

#include "CommandLine.h"
#include "ExitCode.h"

namespace dorva
{
    ExitCode runRender (const RenderOptions& options);
}
