#pragma once

// What the saved state must read after a restore, worked out here from the record's fields
// alone, independently of the instrument's reading rules: a record that is not valid leaves
// the state as it was; a valid one sets every field, limited to its range, and skips the
// values that are not finite. The fields are read and written by the instrument's codec.

#include "Reactor.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "RecordBlock.h"
#include "SavedState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dorva
{
    namespace expected
    {
        inline juce::MemoryBlock stateOf (Reactor& reactor)
        {
            juce::MemoryBlock state;
            reactor.getStateInformation (state);
            return state;
        }

        // The fields of a saved state, or of a record a host hands over; nothing for another size.
        inline std::optional<SavedState::Fields> fieldsOf (const void* data, int size)
        {
            if (size < 0)
                return std::nullopt;

            return SavedState::read (data, static_cast<std::size_t> (size));
        }

        inline std::optional<SavedState::Fields> fieldsOf (const juce::MemoryBlock& state)
        {
            return fieldsOf (state.getData(), static_cast<int> (state.getSize()));
        }

        // The state after an instance restored the given bytes, from the state it saved before.
        // Parameter values are limited to their ranges and kept exactly.
        inline juce::MemoryBlock stateAfter (const juce::MemoryBlock& before, const void* data, int size)
        {
            auto after = fieldsOf (before);

            if (! after.has_value() || before.getSize() != static_cast<std::size_t> (SavedState::currentSize))
                return {}; // no state to start from: nothing can match

            const auto given = fieldsOf (data, size);

            if (! given.has_value())
                return before;

            const bool current = size == SavedState::currentSize && given->version == SavedState::currentVersion;
            const bool older = size == SavedState::olderSize && given->version == SavedState::olderVersion;
            const bool program = size == SavedState::programSize && given->version == SavedState::programVersion;

            if (! current && ! older && ! program)
                return before;

            const int lastProgram = older ? SavedState::lastOlderProgram : ProgramBank::programCount - 1;
            after->program = std::clamp (given->program, 0, lastProgram);

            for (int i = 0; i < parameterCount; ++i)
            {
                const float value = given->values[i];

                // At or below the start of the range (-0 for a knob too) it is the start.
                if (std::isfinite (value))
                    after->values[i] = value <= parameterMinimum (i) ? parameterMinimum (i) : std::min (value, parameterMaximum (i));
            }

            if (current)
            {
                after->english = given->english != 0 ? 1 : 0;
                after->editorWidth = std::clamp (given->editorWidth, Reactor::minimumEditorWidth, Reactor::maximumEditorWidth);
            }

            return recordBlock (*after);
        }
    }
}
