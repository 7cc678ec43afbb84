#pragma once

// How a render ended, as a value: done, or which side failed and a sentence that says why,
// naming the file as the job names it. The command line turns the failure into its exit
// status, the Python module into an exception.

#include <string>

namespace dorva
{
    enum class RenderFailure
    {
        none,
        unreadableInput,  // the MIDI file or the saved state cannot be read or is malformed
        unwritableOutput, // the output cannot be written
        outOfMemory,      // a render into memory found none left
        stopped           // the front end asked the render to stop
    };

    struct RenderResult
    {
        RenderFailure failure = RenderFailure::none;
        std::string error; // why, when it failed

        bool isOk() const noexcept { return failure == RenderFailure::none; }
    };
}
