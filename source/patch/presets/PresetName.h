#pragma once

// The rules a user preset's name keeps, so that it is its own file name: the file is the name
// followed by ".dorvapreset", nothing escaped, so two names never share a file. Free of JUCE.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dorva::presets
{
    inline constexpr std::size_t longestName = 64; // bytes of UTF-8
    inline constexpr std::string_view fileSuffix = ".dorvapreset";

    // Why the text cannot name a preset, or nothing when it can: it must be 1 to 64 bytes of
    // valid UTF-8 without a slash or a control character, neither begin with a dot nor begin or
    // end with a space.
    std::optional<std::string> whyNotAName (std::string_view name);

    // The preset name a file name stands for, or nothing when it is no preset's file name.
    std::optional<std::string> nameOfFile (std::string_view fileName);
}
