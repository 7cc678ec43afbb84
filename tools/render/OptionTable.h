#pragma once

// The one table of what a render can be told: the options of the command line, of the batch
// command, and the columns of a batch manifest, each with the reader of its value and its
// line in the usage text. A new option is one more row here.

#include "CommandLine.h"

#include <set>
#include <string>
#include <vector>

namespace dorva
{
    // Where a row of the table may be given; a row may be given in several places.
    enum OptionPlace : unsigned
    {
        renderLine = 1u,   // an option of the single render (and of --snapshot)
        batchLine = 2u,    // an option of the batch command
        manifestColumn = 4u // a column of a batch manifest
    };

    // What has been read so far, from one command line or one manifest row.
    struct OptionReading
    {
        RenderOptions options;
        BatchOptions batch;
        bool inManifest = false;
        bool help = false;
        bool list = false;

        // A row of a manifest may name a range of programs instead of one.
        std::optional<int> lastProgram; // the bank index of the range's end, with options.program its start

        std::set<std::string> given; // the rows read already, for "given twice"
        std::string error;           // the first failure

        void fail (const std::string& message)
        {
            if (error.empty())
                error = message;
        }
    };

    struct OptionRow
    {
        const char* name;
        const char* valueName; // "N", "FILE"...; nullptr for a flag
        unsigned places;       // OptionPlace values
        bool repeatable;       // may be given more than once; in a manifest cell, several values apart by blanks
        // Reads the value (flags are given an empty one); returns the reason it is refused, or "".
        std::string (*read) (OptionReading& reading, const std::string& value);
        // The usage text's description, lines apart by '\n': as an option (nullptr for a
        // column only), and as a column where it says more than "as the option".
        std::string (*describe)();
        std::string (*describeColumn)();

        bool isFlag() const noexcept { return valueName == nullptr; }
        bool isIn (OptionPlace place) const noexcept { return (places & place) != 0; }
    };

    const std::vector<OptionRow>& optionTable();

    // The row of that name, or nullptr.
    const OptionRow* findOption (const std::string& name);

    // Reads one value of a row, with the row's checks: the refusal names the option ("--rate")
    // on a command line and the column ("rate") in a manifest.
    void readOptionValue (OptionReading& reading, const OptionRow& row, const std::string& value);

    // How the usage text shows an option: "--rate HZ", "--demo".
    std::string synopsisOf (const OptionRow& row);

    // The usage text's lines for the options of a command line: each option with the name of
    // its value, then its description, aligned. The batch command's list leaves out what the
    // single command's shows already.
    std::string describeOptions (OptionPlace line);

    // The usage text's lines for the manifest's columns.
    std::string describeColumns();
}
