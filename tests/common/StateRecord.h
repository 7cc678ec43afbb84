#pragma once

// The instrument's saved-state record as a host keeps it, written and read field by field
// (little-endian), for the tests that look inside what a hosted instance saves.

#include "Parameters.h"
#include "Patch.h"

#include "../../source/processor/SavedState.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace record
{
    inline constexpr auto size = static_cast<std::size_t> (SavedState::currentSize);

    // What a depth may lose on its way through a host's normalised value.
    inline constexpr float depthRounding = std::numeric_limits<float>::epsilon();

    inline std::uint32_t wordAt (const juce::MemoryBlock& bytes, std::size_t offset)
    {
        const auto* b = static_cast<const juce::uint8*> (bytes.getData()) + offset;
        return static_cast<std::uint32_t> (b[0]) | (static_cast<std::uint32_t> (b[1]) << 8)
             | (static_cast<std::uint32_t> (b[2]) << 16) | (static_cast<std::uint32_t> (b[3]) << 24);
    }

    inline std::size_t valueOffset (int index)
    {
        return static_cast<std::size_t> (SavedState::valuesOffset + SavedState::fieldSize * index);
    }

    inline float valueAt (const juce::MemoryBlock& bytes, int index)
    {
        return std::bit_cast<float> (wordAt (bytes, valueOffset (index)));
    }

    inline std::uint32_t bitsOf (float value) { return std::bit_cast<std::uint32_t> (value); }

    // Values that the normalised form carries without rounding: knobs in 32nds, depths in 16ths.
    inline Patch exactPatch()
    {
        Patch p;
        for (int i = 0; i < parameterCount; ++i)
            p[i] = isMatrixIndex (i) ? static_cast<float> (i % 33 - 16) / 16.0f : static_cast<float> ((i * 7) % 33) / 32.0f;
        return p;
    }
}

// A record field by field.
struct Record
{
    std::int32_t version = SavedState::currentVersion;
    std::int32_t program = 0;
    Patch values = defaultPatch();
    std::int32_t english = 0;
    std::int32_t width = 1060;

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream out;
        out.writeInt (version);
        out.writeInt (program);
        for (float v : values.values)
            out.writeFloat (v);
        if (version != SavedState::olderVersion)
        {
            out.writeInt (english);
            out.writeInt (width);
        }
        return out.getMemoryBlock();
    }
};
