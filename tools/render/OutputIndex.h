#pragma once

// Which earlier row of a manifest writes a given file already, when the rows' outputs are
// held as written, with {program} in the name of a range row's files: memory in proportion
// to the rows, not to the jobs they stand for. The outputs are compared as the manifest
// gives them: by the device and inode of their nearest existing folder, with the rest of the
// path, so that two spellings of one file (through links or a bind mount) are one output.

#include "ProgramBank.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dorva
{
    // What {program} in an output name becomes: the program's number in three digits.
    std::string outputForProgram (const std::string& output, int programIndex);

    class OutputIndex
    {
    public:
        // The row (an index counted from 0) writes output, in which each {program} stands for
        // the three-digit number of a program from first to last (bank indices).
        void add (std::size_t row, const std::string& output, int first, int last);

        // The first row before the given one that writes the file.
        std::optional<std::size_t> earliestWriter (const std::string& file, std::size_t before) const;

        static constexpr int programs = ProgramBank::programCount;

    private:
        static constexpr std::int32_t none = -1;

        // By the places of the program numbers in the names, then by the names with those
        // places blanked: the first row that writes each program's file.
        using Writers = std::array<std::int32_t, programs>;
        std::map<std::vector<std::size_t>, std::unordered_map<std::string, Writers>> ranges;
        std::unordered_map<std::string, std::size_t> single; // outputs without {program}
    };
}
