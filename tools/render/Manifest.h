#pragma once

// The jobs of a batch manifest: a CSV file with a header row naming its columns (the option
// table's manifest columns, in any order), then one job per row. A row whose program is a
// range A-B stands for one job per program, its output naming each through {program}. Input
// and state files are relative to the manifest's folder, outputs to the output folder, which
// they may not leave. A row that cannot be a job is kept, with the reason, so that it is
// reported and counted.
//
// The rows are kept, not the jobs: a job is made from its row when it is asked for, so that
// a manifest takes memory in proportion to its rows, and a shard makes only its own jobs.

#include "CommandLine.h"
#include "OutputIndex.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dorva
{
    struct ManifestJob
    {
        int row = 0;           // the manifest's row, the header being row 1
        RenderOptions options; // its files as paths from the working folder
        std::string error;     // set for a bad row: why it is no job

        bool isValid() const noexcept { return error.empty(); }
    };

    class Manifest
    {
    public:
        std::string error; // set when the manifest as a whole cannot be read

        // The jobs are numbered from 0 down the manifest, ranges in program order; a row whose
        // program cell is a range counts one job per program, also when it is a bad row.
        std::uint64_t jobCount() const noexcept { return jobs; }

        // Job k; a job whose output an earlier row writes already, or that a row reads, is a
        // bad one.
        ManifestJob job (std::uint64_t k) const;

    private:
        friend Manifest readManifest (const std::string& path, const std::string& outputFolder);

        struct Row
        {
            int row = 0;
            RenderOptions options;   // the output as the row writes it, {program} and all
            int lastProgram = 0;     // of a range; the first is the options' program
            bool namesProgram = false;
            std::string resolved;    // the output as the file it reaches: its nearest existing folder's identity, then the rest
            std::string error;       // set for a bad row, which counts as one job per program of its program cell
        };

        std::vector<Row> rows;
        std::vector<std::uint64_t> firstJobs; // of each row
        std::uint64_t jobs = 0;
        std::string outputFolder;
        OutputIndex outputs;

        // The files the rows read, as the outputs are compared: what each is, with its row.
        std::unordered_map<std::string, std::string> readFiles;
    };

    Manifest readManifest (const std::string& path, const std::string& outputFolder);

    // The path below a folder (a path as given), or the path itself when it is absolute.
    std::string pathIn (const std::string& folder, const std::string& path);
}
