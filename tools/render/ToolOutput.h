#pragma once

// What the tool's commands share: a refusal on standard error with its exit status, and the
// files the command line names, relative to the working folder.

#include "ExitCode.h"

#include <juce_core/juce_core.h>

#include <string>

namespace dorva
{
    // Prints "dorva-render: message" on standard error and gives the code back.
    ExitCode report (ExitCode code, const std::string& message);

    // A path from the command line (UTF-8), relative to the working folder.
    juce::File fileAt (const std::string& path);
}
