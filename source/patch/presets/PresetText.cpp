#include "PresetText.h"

#include "Parameters.h"
#include "PresetName.h"
#include "ProgramBank.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dorva::presets
{
    namespace
    {
        constexpr std::size_t longestNumber = 64;

        std::string floatText (float value)
        {
            std::array<char, longestNumber> buffer {};
            const auto written = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value);
            return std::string (buffer.data(), written.ptr);
        }

        std::optional<float> readFloat (std::string_view text)
        {
            float value = 0.0f;
            const auto* end = text.data() + text.size();
            const auto read = std::from_chars (text.data(), end, value);

            if (text.empty() || read.ec != std::errc() || read.ptr != end || ! std::isfinite (value))
                return std::nullopt;

            return value;
        }

        std::optional<int> readInteger (std::string_view text)
        {
            int value = 0;
            const auto* end = text.data() + text.size();
            const auto read = std::from_chars (text.data(), end, value);

            if (text.empty() || read.ec != std::errc() || read.ptr != end)
                return std::nullopt;

            return value;
        }

        // The parameter a key names ("r0" to "r95", written as parameterId writes them), or -1.
        int parameterOfKey (std::string_view key)
        {
            if (key.size() < 2 || key.front() != parameterIdPrefix || (key.size() > 2 && key[1] == '0'))
                return -1;

            const auto index = readInteger (key.substr (1));
            return index.has_value() && isParameterIndex (*index) && key[1] != '-' && key[1] != '+' ? *index : -1;
        }

        bool isTextByte (unsigned char c) noexcept
        {
            return c >= 0x20 || c == '\n' || c == '\r' || c == '\t';
        }

        PresetReading refused (std::string why)
        {
            return { std::nullopt, std::move (why) };
        }

        std::string atLine (std::size_t line)
        {
            return "line " + std::to_string (line) + ": ";
        }
    }

    std::string encodePreset (const UserPreset& preset)
    {
        std::string text;
        text += std::string (formatWord) + " " + std::to_string (formatVersion) + "\n";
        text += "name " + preset.name + "\n";
        text += "program " + std::to_string (preset.program + 1) + "\n";

        for (int i = 0; i < parameterCount; ++i)
            text += parameterId (i) + " " + floatText (preset.values[i]) + "\n";

        return text;
    }

    PresetReading decodePreset (std::string_view text)
    {
        if (text.size() > largestFile)
            return refused ("larger than " + std::to_string (largestFile / 1024) + " KiB, not a preset of this instrument");

        if (! std::all_of (text.begin(), text.end(), [] (char c) { return isTextByte (static_cast<unsigned char> (c)); }))
            return refused ("not a text file (it holds control characters or binary data)");

        UserPreset preset;
        std::optional<std::string> name;
        std::optional<int> program;
        std::array<bool, parameterCount> given {};
        int version = 0;
        std::size_t lineNumber = 0;

        for (std::size_t start = 0; start < text.size();)
        {
            const std::size_t newline = std::min (text.find ('\n', start), text.size());
            std::string_view line = text.substr (start, newline - start);
            start = newline + 1;
            ++lineNumber;

            if (! line.empty() && line.back() == '\r')
                line.remove_suffix (1);

            if (version == 0)
            {
                const auto space = line.find (' ');
                const auto number = space == std::string_view::npos ? std::nullopt : readInteger (line.substr (space + 1));

                if (line.substr (0, space) != formatWord || ! number.has_value() || *number < 1)
                    return refused ("not a preset of this instrument (its first line is not \"" + std::string (formatWord) + " "
                                    + std::to_string (formatVersion) + "\")");

                version = *number;
                continue;
            }

            if (line.empty() || line.front() == '#')
                continue;

            const auto space = line.find (' ');

            if (space == std::string_view::npos)
                return refused (atLine (lineNumber) + "\"" + std::string (line) + "\" has no value");

            const auto key = line.substr (0, space);
            const auto value = line.substr (space + 1);

            if (key == "name")
            {
                if (name.has_value())
                    return refused (atLine (lineNumber) + "the name is given twice");

                if (const auto why = whyNotAName (value))
                    return refused (atLine (lineNumber) + *why);

                name = std::string (value);
            }
            else if (key == "program")
            {
                if (program.has_value())
                    return refused (atLine (lineNumber) + "the program is given twice");

                const auto number = readInteger (value);

                if (! number.has_value() || *number < 1 || *number > ProgramBank::programCount)
                    return refused (atLine (lineNumber) + "\"" + std::string (value) + "\" is not a program number (1 to "
                                    + std::to_string (ProgramBank::programCount) + ")");

                program = *number - 1;
            }
            else if (const int index = parameterOfKey (key); index >= 0)
            {
                auto& seen = given[static_cast<std::size_t> (index)];

                if (seen)
                    return refused (atLine (lineNumber) + std::string (key) + " is given twice");

                const auto number = readFloat (value);

                if (! number.has_value())
                    return refused (atLine (lineNumber) + "\"" + std::string (value) + "\" is not a finite number");

                preset.values[index] = std::clamp (*number, parameterMinimum (index), parameterMaximum (index));
                seen = true;
            }
            // Any other key is a newer version's, or a note of the user's: passed over.
        }

        if (version == 0)
            return refused ("empty, not a preset of this instrument");

        if (! name.has_value())
            return refused ("the preset has no name");

        if (! program.has_value() && version <= formatVersion)
            return refused ("the preset names no program");

        for (int i = 0; i < parameterCount; ++i)
            if (! given[static_cast<std::size_t> (i)])
                return refused ("the value " + parameterId (i) + " is missing");

        preset.name = *name;
        preset.program = program.value_or (0);
        return { std::move (preset), {} };
    }
}
