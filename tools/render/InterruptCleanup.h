#pragma once

// While it lives, a signal that ends the tool (an interrupt, a hang-up, a termination
// request, a scheduler's warning or time limit, a crash) deletes the given file before the
// tool ends, so that a stopped render leaves nothing half-written behind. The tool then ends
// the way the signal ends it (a crash still leaves its core). Several may live at once, on
// several threads: a batch's workers each write a file.
//
// A broken pipe or a file grown past the size limit (ulimit -f) that the tool's own write
// meets does not end it: that write fails, and the render with it, with its reason. The same
// signals sent by another process end the tool as the others do.

#include "TemporaryFileWatch.h"

#include <juce_core/juce_core.h>

#include <string>

namespace dorva
{
    // Puts the handlers in place for the rest of the process; the tool calls it first.
    void installInterruptCleanup();

    class InterruptCleanup
    {
    public:
        explicit InterruptCleanup (const std::string& path); // a full path
        ~InterruptCleanup();

    private:
        int slot = -1; // the file's place in the list the signal handler deletes, or -1

        JUCE_DECLARE_NON_COPYABLE (InterruptCleanup)
    };

    // A watch for the render library that gives each temporary file a cleanup of its own.
    TemporaryFileWatch deleteOnInterrupt();
}
