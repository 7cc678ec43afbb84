#pragma once

// What the tool's commands share: a refusal on standard error with its exit status, and
// standard output told as written only once it is.

#include "ExitCode.h"

#include <optional>
#include <string>

namespace dorva
{
    // Prints "dorva-render: message" on standard error and gives the code back.
    ExitCode report (ExitCode code, const std::string& message);

    // A standard descriptor (input, output, error) that the tool was started without is held
    // by a socket connected to nothing, so that no file the process opens takes its number:
    // what is written to a closed standard output fails at once instead of going elsewhere,
    // and no path (/dev/stdout) opens it again.
    void holdClosedStandardDescriptors();

    // The tool was started with standard output closed.
    bool standardOutputIsClosed() noexcept;

    // Refuses "-" as the output when standard output is closed.
    std::optional<ExitCode> refuseClosedStandardOutput (const std::string& output);

    // Flushes standard output: the code given when everything written there arrived, else
    // the output's failure (a full disk, a closed output) told.
    ExitCode finishStandardOutput (ExitCode code);
}
