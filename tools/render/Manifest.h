#pragma once

// The jobs of a batch manifest: a CSV file with a header row naming its columns (the option
// table's manifest columns, in any order), then one job per row. A row whose program is a
// range A-B stands for one job per program, its output naming each through {program}. Input
// and state files are relative to the manifest's folder, outputs to the output folder. A
// row that cannot be a job is kept, with the reason, so that it is reported and counted.

#include "CommandLine.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace dorva
{
    struct ManifestJob
    {
        int row = 0;           // the manifest's row, the header being row 1
        RenderOptions options; // its files as full paths
        std::string error;     // set for a bad row: why it is no job

        bool isValid() const noexcept { return error.empty(); }
    };

    struct Manifest
    {
        std::vector<ManifestJob> jobs; // in manifest order, ranges in program order
        std::string error;             // set when the manifest as a whole cannot be read
    };

    Manifest readManifest (const juce::File& file, const juce::File& outputFolder);

    // What {program} in an output name becomes: the program's number in three digits.
    std::string outputForProgram (const std::string& output, int programIndex);
}
