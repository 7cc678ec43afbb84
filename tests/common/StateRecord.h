#pragma once

// The instrument's saved-state record as a host keeps it, read and written field by field by
// the instrument's own codec, for the tests that look inside what a hosted instance saves.

#include "Parameters.h"
#include "Patch.h"
#include "RecordBlock.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dorva
{
    // A record field by field: by default the one a new instance saves.
    using Record = SavedState::Fields;

    namespace record
    {
        inline constexpr auto size = static_cast<std::size_t> (SavedState::currentSize);

        // What a depth may lose on its way through a host's normalised value.
        inline constexpr float depthRounding = std::numeric_limits<float>::epsilon();

        // The record's 400 bytes.
        inline juce::MemoryBlock bytesOf (const Record& r) { return recordBlock (r); }

        // The fields of a saved record; all zero for a block that is no record.
        inline Record fieldsOf (const juce::MemoryBlock& bytes)
        {
            Record none;
            none.version = none.program = none.english = none.editorWidth = 0;
            none.values = {};
            return SavedState::read (bytes.getData(), bytes.getSize()).value_or (none);
        }

        inline float valueAt (const juce::MemoryBlock& bytes, int index) { return fieldsOf (bytes).values[index]; }

        inline std::uint32_t bitsOf (float value) { return std::bit_cast<std::uint32_t> (value); }

        // Values as a user saves them: knobs anywhere in their range, depths near 0 (one of
        // them -0) and elsewhere. The normalised form of most of the depths, (v + 1) / 2 in single
        // precision, rounds them.
        inline Patch roundingPatch()
        {
            Patch p;
            for (int i = 0; i < parameterCount; ++i)
            {
                const auto f = static_cast<float> (i);
                if (! isMatrixIndex (i))
                    p[i] = std::fmod (0.618034f * (f + 1.0f), 1.0f);
                else if (i % 3 == 0)
                    p[i] = 1.0e-7f * (f - 63.0f);
                else
                    p[i] = 0.9f * std::sin (1.7f * f);
            }
            p[parameterCount - 1] = -0.0f;
            return p;
        }

        // How many of the depths the normalised form rounds.
        inline int depthsTheNormalisedFormRounds (const Patch& p)
        {
            int rounded = 0;
            for (int i = firstMatrixIndex; i < parameterCount; ++i)
            {
                const float normalised = (p[i] + 1.0f) / 2.0f;
                rounded += bitsOf (-1.0f + 2.0f * normalised) != bitsOf (p[i]) ? 1 : 0;
            }
            return rounded;
        }

        // Values that the normalised form carries without rounding: knobs in 32nds, depths in 16ths.
        inline Patch exactPatch()
        {
            Patch p;
            for (int i = 0; i < parameterCount; ++i)
                p[i] = isMatrixIndex (i) ? static_cast<float> (i % 33 - 16) / 16.0f : static_cast<float> ((i * 7) % 33) / 32.0f;
            return p;
        }
    }
}
