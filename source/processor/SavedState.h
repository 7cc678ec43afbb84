#pragma once

// The record hosts keep in their projects, and the one place that writes and reads it.
// A little-endian record of 32-bit fields:
//   version 2, 400 bytes: version, program, 96 floats, english, editor width (written)
//   version 1, 392 bytes: version, program, 96 floats (still read)
//   version 3, 392 bytes: version, program, 96 floats: a program alone, as the presets that
//     hosts list carry it; applying one leaves the language and the editor width as they are
//   version 4, 972 bytes: the 400 bytes of version 2 (its version word 4), then the 96 floats
//     of the sound the program or user preset shown stands for (what the changed-sound mark
//     compares with), 120 bytes of learned controllers (controller 0 to 119: the parameter it
//     moves, or 0xff for none), the length of the user preset's name (0 for none) and its 64
//     bytes of UTF-8, zero-padded. Written only by an instance that has a learned controller
//     or a user preset loaded; any other writes version 2.
// Free of JUCE.

#include "EditorWidth.h"
#include "Parameters.h"
#include "Patch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace dorva
{
    namespace SavedState
    {
        inline constexpr int fieldSize = 4;
        inline constexpr int currentVersion = 2;
        inline constexpr int olderVersion = 1;
        inline constexpr int programVersion = 3;
        inline constexpr int valuesOffset = 2 * fieldSize;
        inline constexpr int olderSize = valuesOffset + parameterCount * fieldSize;
        inline constexpr int currentSize = olderSize + 2 * fieldSize;
        inline constexpr int englishOffset = olderSize;
        inline constexpr int widthOffset = englishOffset + fieldSize;
        inline constexpr int programSize = olderSize;
        inline constexpr int lastOlderProgram = 7; // version 1 knew only the factory programs
        inline constexpr int soundsVersion = 4;
        inline constexpr int learnableControllers = 120;
        inline constexpr int longestPresetName = 64;
        inline constexpr int referenceOffset = currentSize;
        inline constexpr int controllersOffset = referenceOffset + parameterCount * fieldSize;
        inline constexpr int presetLengthOffset = controllersOffset + learnableControllers;
        inline constexpr int presetNameOffset = presetLengthOffset + fieldSize;
        inline constexpr int soundsSize = presetNameOffset + longestPresetName;
        inline constexpr int largestSize = soundsSize; // no record is longer
        inline constexpr std::uint8_t noParameter = 0xff;

        using Record = std::array<std::uint8_t, static_cast<std::size_t> (currentSize)>;
        using SoundsRecord = std::array<std::uint8_t, static_cast<std::size_t> (soundsSize)>;
        using ControllerMap = std::array<std::int8_t, static_cast<std::size_t> (learnableControllers)>; // -1: none
        using ProgramRecord = std::array<std::uint8_t, static_cast<std::size_t> (programSize)>;

        // The fields as they stand in a record, before any reading rule; by default those of a
        // new instance.
        struct Fields
        {
            std::int32_t version = currentVersion;
            std::int32_t program = 0;
            Patch values = defaultPatch();
            std::int32_t english = 0;
            std::int32_t editorWidth = defaultEditorWidth;
            // Version 4 only.
            Patch reference = defaultPatch();
            ControllerMap controllers = noControllers();
            std::string userPreset;

            static ControllerMap noControllers() noexcept
            {
                ControllerMap map {};
                map.fill (-1);
                return map;
            }
        };

        // What a valid record restores, every field within its range. A value the record holds as
        // a non-finite number is absent (that parameter keeps its value), and so are the language
        // and the width in a version 1 record and in a program record.
        struct Restored
        {
            std::int32_t program = 0;
            std::array<std::optional<float>, parameterCount> values {};
            std::optional<bool> english;
            std::optional<std::int32_t> editorWidth;
            // Only in a version 4 record: the values the program or preset shown stands for (one
            // that is no finite number is NaN: it stands for what the parameter holds), the
            // learned controllers (a
            // slot naming no parameter, one an earlier slot names, or the modulation wheel's, is
            // none) and the user preset's name (empty when none, or when it is no valid name).
            std::optional<Patch> reference;
            ControllerMap controllers = Fields::noControllers();
            std::string userPreset;
        };

        // The 400 bytes of the fields; a version 1 record is the first 392 of them.
        Record encode (const Fields& fields) noexcept;

        // The 972 bytes of a version 4 record of the fields, whatever their version says; a
        // name longer than the record holds is left out.
        SoundsRecord encodeSounds (const Fields& fields) noexcept;

        // The program record of a program's number (its index in the bank) and values.
        ProgramRecord encodeProgram (std::int32_t program, const Patch& values) noexcept;

        // The fields of a record of any of the three sizes, as stored; nothing for any other size.
        std::optional<Fields> read (const void* data, std::size_t size) noexcept;

        // The record with the reading rules applied: nothing unless its size and version agree;
        // the program limited to the programs its version knew (a program record knows them
        // all), each value to its parameter's range, the width to the editor's limits, any
        // non-zero language word read as English.
        std::optional<Restored> decode (const void* data, std::size_t size) noexcept;
    }
}
