#pragma once

#include "RenderResult.h"

namespace dorva
{
    // The tool's exit statuses; the usage text lists them.

    enum class ExitCode : int
    {
        ok = 0,
        failure = 1,        // anything unforeseen
        usage = 2,          // an unknown option, a missing argument, a bad number or value
        unreadableInput = 3, // the MIDI file, the saved state or the manifest cannot be read or is malformed
        unwritableOutput = 4, // the WAV file, a batch's output folder or standard output cannot be written
        jobsFailed = 5        // a batch in which some jobs failed; the others are done
    };

    inline int exitStatus (ExitCode code) noexcept
    {
        return static_cast<int> (code);
    }

    // The status of a render that ended so.
    inline ExitCode exitCodeFor (RenderFailure failure) noexcept
    {
        switch (failure)
        {
            case RenderFailure::none: return ExitCode::ok;
            case RenderFailure::unreadableInput: return ExitCode::unreadableInput;
            case RenderFailure::unwritableOutput: return ExitCode::unwritableOutput;
            case RenderFailure::outOfMemory:
            case RenderFailure::stopped: break;
        }

        return ExitCode::failure;
    }
}
