#pragma once

// --snapshot: paints the editor's face for the instrument as the options set it up into a PNG
// file, with no window and no display. With --demo the scope shows the end of the demo phrase;
// without it the trace is flat. The file appears only once it is complete.

#include "CommandLine.h"
#include "ExitCode.h"

namespace dorva
{
    ExitCode runSnapshot (const RenderOptions& options);
}
