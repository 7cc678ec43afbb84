#pragma once

// The text of one user preset file, and the one place that writes and reads it. Free of JUCE.
//
//   dorvapreset 1
//   name Warm bass
//   program 13
//   r0 0.5
//   ...
//   r95 -0.25
//
// Lines of a key, one space and a value, in UTF-8. The first line names the format and its
// version; "program" is the bank's program the sound started from, as the menu numbers it (1 to
// 264); "r0" to "r95" are the 96 plain values, each the shortest decimal that reads back as the
// same float. Empty lines and lines that begin with "#" are passed over, and so are keys this
// version does not know, so that a newer version's file loads what this one knows of it.

#include "Patch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dorva::presets
{
    inline constexpr int formatVersion = 1;
    inline constexpr std::string_view formatWord = "dorvapreset";
    inline constexpr std::size_t largestFile = 64 * 1024; // bytes; a larger file is no preset

    struct UserPreset
    {
        std::string name;
        int program = 0; // the bank index, 0 to programCount - 1
        Patch values;
    };

    // The file's text.
    std::string encodePreset (const UserPreset& preset);

    // The preset a file's text holds, or the reason it holds none.
    struct PresetReading
    {
        std::optional<UserPreset> preset;
        std::string error; // empty when there is a preset
    };

    // Refused: a text larger than largestFile, one that is not UTF-8 text without control
    // characters (tabs aside), one without the format line, a line without a value, a known key
    // given twice, a missing name or value, a name that breaks the rules of PresetName.h, a
    // program number out of the bank, a value that is no finite number. A value beyond its
    // parameter's range is limited to it; a newer version's file with no program starts from
    // the first one.
    PresetReading decodePreset (std::string_view text);
}
