#include "SavedState.h"

#include "PresetName.h"
#include "ProgramBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace dorva
{
    namespace SavedState
    {
        namespace
        {
            constexpr int bitsPerByte = 8;

            constexpr std::size_t valueOffset (int index) noexcept
            {
                return static_cast<std::size_t> (valuesOffset + fieldSize * index);
            }

            template <typename Bytes>
            void putWord (Bytes& record, std::size_t offset, std::uint32_t word) noexcept
            {
                for (std::size_t i = 0; i < static_cast<std::size_t> (fieldSize); ++i)
                    record[offset + i] = static_cast<std::uint8_t> (word >> (bitsPerByte * i));
            }

            std::uint32_t wordAt (const std::uint8_t* bytes, std::size_t offset) noexcept
            {
                std::uint32_t word = 0;
                for (std::size_t i = 0; i < static_cast<std::size_t> (fieldSize); ++i)
                    word |= static_cast<std::uint32_t> (bytes[offset + i]) << (bitsPerByte * i);
                return word;
            }

            std::int32_t intAt (const std::uint8_t* bytes, std::size_t offset) noexcept
            {
                return static_cast<std::int32_t> (wordAt (bytes, offset));
            }
        }

        Record encode (const Fields& fields) noexcept
        {
            Record record {};
            putWord (record, 0, static_cast<std::uint32_t> (fields.version));
            putWord (record, static_cast<std::size_t> (fieldSize), static_cast<std::uint32_t> (fields.program));

            for (int i = 0; i < parameterCount; ++i)
                putWord (record, valueOffset (i), std::bit_cast<std::uint32_t> (fields.values[i]));

            putWord (record, static_cast<std::size_t> (englishOffset), static_cast<std::uint32_t> (fields.english));
            putWord (record, static_cast<std::size_t> (widthOffset), static_cast<std::uint32_t> (fields.editorWidth));
            return record;
        }

        SoundsRecord encodeSounds (const Fields& fields) noexcept
        {
            Fields four = fields;
            four.version = soundsVersion;
            const auto head = encode (four);
            SoundsRecord record {};
            std::copy (head.begin(), head.end(), record.begin());

            for (int i = 0; i < parameterCount; ++i)
                putWord (record, static_cast<std::size_t> (referenceOffset + fieldSize * i), std::bit_cast<std::uint32_t> (fields.reference[i]));

            for (int c = 0; c < learnableControllers; ++c)
            {
                const int parameter = fields.controllers[static_cast<std::size_t> (c)];
                record[static_cast<std::size_t> (controllersOffset + c)] = isParameterIndex (parameter) ? static_cast<std::uint8_t> (parameter) : noParameter;
            }

            const auto& name = fields.userPreset;
            const std::size_t length = name.size() <= static_cast<std::size_t> (longestPresetName) ? name.size() : 0;
            putWord (record, static_cast<std::size_t> (presetLengthOffset), static_cast<std::uint32_t> (length));
            std::copy_n (name.begin(), length, record.begin() + presetNameOffset);
            return record;
        }

        ProgramRecord encodeProgram (std::int32_t program, const Patch& values) noexcept
        {
            Fields fields;
            fields.version = programVersion;
            fields.program = program;
            fields.values = values;

            const auto full = encode (fields);
            ProgramRecord record {};
            std::copy_n (full.begin(), record.size(), record.begin());
            return record;
        }

        std::optional<Fields> read (const void* data, std::size_t size) noexcept
        {
            const bool sounds = size == static_cast<std::size_t> (soundsSize);
            const bool full = sounds || size == static_cast<std::size_t> (currentSize);

            if (data == nullptr || (! full && size != static_cast<std::size_t> (olderSize)))
                return std::nullopt;

            const auto* bytes = static_cast<const std::uint8_t*> (data);
            Fields fields;
            fields.version = intAt (bytes, 0);
            fields.program = intAt (bytes, static_cast<std::size_t> (fieldSize));

            for (int i = 0; i < parameterCount; ++i)
                fields.values[i] = std::bit_cast<float> (wordAt (bytes, valueOffset (i)));

            if (full)
            {
                fields.english = intAt (bytes, static_cast<std::size_t> (englishOffset));
                fields.editorWidth = intAt (bytes, static_cast<std::size_t> (widthOffset));
            }

            if (sounds)
            {
                for (int i = 0; i < parameterCount; ++i)
                    fields.reference[i] = std::bit_cast<float> (wordAt (bytes, static_cast<std::size_t> (referenceOffset + fieldSize * i)));

                for (int c = 0; c < learnableControllers; ++c)
                {
                    const auto parameter = bytes[controllersOffset + c];
                    fields.controllers[static_cast<std::size_t> (c)] = parameter < parameterCount ? static_cast<std::int8_t> (parameter) : -1;
                }

                const auto length = wordAt (bytes, static_cast<std::size_t> (presetLengthOffset));
                if (length <= static_cast<std::uint32_t> (longestPresetName))
                    fields.userPreset.assign (reinterpret_cast<const char*> (bytes + presetNameOffset), length);
            }

            return fields;
        }

        std::optional<Restored> decode (const void* data, std::size_t size) noexcept
        {
            const auto fields = read (data, size);

            if (! fields.has_value())
                return std::nullopt;

            const bool isCurrent = fields->version == currentVersion && size == static_cast<std::size_t> (currentSize);
            const bool isOlder = fields->version == olderVersion && size == static_cast<std::size_t> (olderSize);
            const bool isProgram = fields->version == programVersion && size == static_cast<std::size_t> (programSize);
            const bool isSounds = fields->version == soundsVersion && size == static_cast<std::size_t> (soundsSize);

            if (! isCurrent && ! isOlder && ! isProgram && ! isSounds)
                return std::nullopt;

            Restored restored;
            const int lastProgram = isOlder ? lastOlderProgram : ProgramBank::programCount - 1;
            restored.program = std::clamp (fields->program, 0, lastProgram);

            for (int i = 0; i < parameterCount; ++i)
            {
                const float value = fields->values[i];

                if (std::isfinite (value))
                    restored.values[static_cast<std::size_t> (i)] = std::clamp (value, parameterMinimum (i), parameterMaximum (i));
            }

            if (isSounds)
            {
                Patch reference;

                // At or below the start of the range (-0 for a knob too) a reference is the start,
                // as a restored value is; one that is no finite number stays so.
                for (int i = 0; i < parameterCount; ++i)
                {
                    const float value = fields->reference[i];
                    reference[i] = ! std::isfinite (value) ? std::numeric_limits<float>::quiet_NaN()
                                 : value <= parameterMinimum (i) ? parameterMinimum (i) : std::min (value, parameterMaximum (i));
                }

                restored.reference = reference;
                std::array<bool, parameterCount> taken {};

                for (int c = 0; c < learnableControllers; ++c)
                {
                    const int parameter = fields->controllers[static_cast<std::size_t> (c)];

                    if (c != 1 && isParameterIndex (parameter) && ! taken[static_cast<std::size_t> (parameter)])
                    {
                        taken[static_cast<std::size_t> (parameter)] = true;
                        restored.controllers[static_cast<std::size_t> (c)] = static_cast<std::int8_t> (parameter);
                    }
                }

                if (! presets::whyNotAName (fields->userPreset).has_value())
                    restored.userPreset = fields->userPreset;
            }

            if (isCurrent || isSounds)
            {
                restored.english = fields->english != 0;
                restored.editorWidth = std::clamp (fields->editorWidth, minimumEditorWidth, maximumEditorWidth);
            }

            return restored;
        }
    }
}
