#pragma once

// What the saved state must read after a restore, worked out here from the record's fields
// alone, independently of the instrument's reading rules: a record that is not valid leaves
// the state as it was; a valid one sets every field, limited to its range, and skips the
// values that are not finite. The fields are read and written by the instrument's codec.

#include "Reactor.h"
#include "Parameters.h"
#include "PresetName.h"
#include "ProgramBank.h"
#include "RecordBlock.h"
#include "SavedState.h"

#include <algorithm>
#include <array>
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
            const bool beforeHoldsSounds = before.getSize() == static_cast<std::size_t> (SavedState::soundsSize);

            if (! after.has_value() || (before.getSize() != static_cast<std::size_t> (SavedState::currentSize) && ! beforeHoldsSounds))
                return {}; // no state to start from: nothing can match

            const auto given = fieldsOf (data, size);

            if (! given.has_value())
                return before;

            const bool sounds = size == SavedState::soundsSize && given->version == SavedState::soundsVersion;
            const bool current = (size == SavedState::currentSize && given->version == SavedState::currentVersion) || sounds;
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

            // Only a version 4 record carries a user preset and learned controllers, and a state
            // with either is written as version 4, with the values the sound stands for.
            SavedState::Fields held = *after;
            held.version = SavedState::currentVersion;
            held.controllers = SavedState::Fields::noControllers();
            held.userPreset.clear();

            if (sounds)
            {
                std::array<bool, parameterCount> taken {};
                for (int c = 0; c < SavedState::learnableControllers; ++c)
                {
                    const int parameter = given->controllers[static_cast<std::size_t> (c)];
                    if (c != 1 && parameter >= 0 && parameter < parameterCount && ! taken[static_cast<std::size_t> (parameter)])
                    {
                        taken[static_cast<std::size_t> (parameter)] = true;
                        held.controllers[static_cast<std::size_t> (c)] = static_cast<std::int8_t> (parameter);
                    }
                }

                if (! presets::whyNotAName (given->userPreset).has_value())
                    held.userPreset = given->userPreset;

                for (int i = 0; i < parameterCount; ++i)
                {
                    const float stood = given->reference[i];
                    held.reference[i] = ! std::isfinite (stood) ? held.values[i]
                                      : stood <= parameterMinimum (i) ? parameterMinimum (i) : std::min (stood, parameterMaximum (i));
                }
            }

            const bool holdsSounds = ! held.userPreset.empty()
                                  || std::any_of (held.controllers.begin(), held.controllers.end(), [] (std::int8_t p) { return p >= 0; });

            if (! holdsSounds)
                return recordBlock (held);

            const auto record = SavedState::encodeSounds (held);
            return { record.data(), record.size() };
        }
    }
}
