#pragma once

// What the saved state must read after a restore, worked out from the record's layout alone:
// a record that is not valid leaves the state as it was; a valid one sets every field,
// limited to its range, and skips the values that are not finite.

#include "Reactor.h"
#include "ProgramBank.h"
#include "SavedState.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace expected
{
    inline juce::MemoryBlock stateOf (Reactor& reactor)
    {
        juce::MemoryBlock state;
        reactor.getStateInformation (state);
        return state;
    }

    inline std::uint32_t wordAt (const std::uint8_t* bytes, int offset)
    {
        const auto* b = bytes + offset;
        return static_cast<std::uint32_t> (b[0]) | (static_cast<std::uint32_t> (b[1]) << 8)
             | (static_cast<std::uint32_t> (b[2]) << 16) | (static_cast<std::uint32_t> (b[3]) << 24);
    }

    inline std::int32_t intAt (const std::uint8_t* bytes, int offset)
    {
        return static_cast<std::int32_t> (wordAt (bytes, offset));
    }

    inline float floatAt (const std::uint8_t* bytes, int offset)
    {
        const auto bits = wordAt (bytes, offset);
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    inline void putWord (std::uint8_t* bytes, int offset, std::uint32_t word)
    {
        for (int i = 0; i < SavedState::fieldSize; ++i)
            bytes[offset + i] = static_cast<std::uint8_t> (word >> (8 * i));
    }

    inline void putInt (std::uint8_t* bytes, int offset, std::int32_t value)
    {
        putWord (bytes, offset, static_cast<std::uint32_t> (value));
    }

    inline void putFloat (std::uint8_t* bytes, int offset, float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        putWord (bytes, offset, bits);
    }

    inline int clampInt (std::int32_t value, int lowest, int highest)
    {
        return value < lowest ? lowest : (value > highest ? highest : value);
    }

    constexpr int valueOffset (int index) noexcept
    {
        return SavedState::valuesOffset + SavedState::fieldSize * index;
    }

    constexpr int englishOffset = SavedState::olderSize;
    constexpr int widthOffset = englishOffset + SavedState::fieldSize;

    // The state after `reactor` restored the given bytes, from the state it saved before.
    // Parameter values go through the parameter's own range, as any host write does.
    inline juce::MemoryBlock stateAfter (const juce::MemoryBlock& before, const void* data, int size, const Reactor& reactor)
    {
        if (before.getSize() != static_cast<std::size_t> (SavedState::currentSize))
            return {}; // no state to start from: nothing can match

        juce::MemoryBlock after (before);

        if (data == nullptr || (size != SavedState::currentSize && size != SavedState::olderSize))
            return after;

        const auto* record = static_cast<const std::uint8_t*> (data);
        const std::int32_t version = intAt (record, 0);
        const bool current = size == SavedState::currentSize && version == SavedState::currentVersion;
        const bool older = size == SavedState::olderSize && version == SavedState::olderVersion;

        if (! current && ! older)
            return after;

        auto* out = static_cast<std::uint8_t*> (after.getData());
        const int lastProgram = current ? ProgramBank::programCount - 1 : SavedState::lastOlderProgram;
        putInt (out, SavedState::fieldSize, clampInt (intAt (record, SavedState::fieldSize), 0, lastProgram));

        for (int i = 0; i < parameterCount; ++i)
        {
            const float value = floatAt (record, valueOffset (i));

            if (std::isfinite (value))
            {
                const auto& parameter = *reactor.params[static_cast<std::size_t> (i)];
                putFloat (out, valueOffset (i), parameter.convertFrom0to1 (parameter.convertTo0to1 (value)));
            }
        }

        if (current)
        {
            putInt (out, englishOffset, intAt (record, englishOffset) != 0 ? 1 : 0);
            putInt (out, widthOffset, clampInt (intAt (record, widthOffset), Reactor::minimumEditorWidth, Reactor::maximumEditorWidth));
        }

        return after;
    }
}
