#pragma once

// The render itself, from the job to the finished WAV file: reads the MIDI file (or takes
// the demo phrase), the saved state and the files of curves, opens the output, sets up the instrument, renders and
// moves the file into place.

#include "RenderJob.h"
#include "RenderLoop.h"
#include "RenderResult.h"
#include "TemporaryFileWatch.h"

namespace dorva
{
    // One render, told nothing on the way but its progress; JUCE must be started. Safe to run
    // on several threads at once, each render with its own instrument. The watch, when given,
    // is told of the temporary file the output is written to.
    RenderResult renderToFile (const RenderJob& job, const ProgressReport& progress, const TemporaryFileWatch& watch = {});
}
