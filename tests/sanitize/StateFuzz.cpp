#include "EditorWidth.h"
#include "Parameters.h"
#include "PresetName.h"
#include "ProgramBank.h"
#include "SavedState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace dorva;

// libFuzzer's entry: every input is a record a host may hand to the instrument, read by the
// state decoder alone. Besides the sanitizers' own checks: a record restores something exactly
// when its size and version agree (a program record, version 3, has the size of version 1); what it restores lies within every field's range, each
// value being the one stored, limited, or absent when the stored one is not finite; and the
// restored fields, written and read again, restore the same. A version 4 record besides gives
// references within the ranges (or NaN), learned controllers of parameters, one each and none
// for the modulation wheel, and a user preset's name only when it is a valid one; no other
// record gives any of them. If not, the run stops here.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
    bool sameValue (float a, float b)
    {
        return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b);
    }

    bool restoresWhatItHolds (const SavedState::Fields& stored, const SavedState::Restored& restored, bool current, bool older)
    {
        const int lastProgram = older ? SavedState::lastOlderProgram : ProgramBank::programCount - 1;

        if (restored.program != std::clamp (stored.program, 0, lastProgram))
            return false;

        for (int i = 0; i < parameterCount; ++i)
        {
            const auto& value = restored.values[static_cast<std::size_t> (i)];

            if (value.has_value() != std::isfinite (stored.values[i]))
                return false;

            if (value.has_value() && ! sameValue (*value, std::clamp (stored.values[i], parameterMinimum (i), parameterMaximum (i))))
                return false;
        }

        if (! current)
            return ! restored.english.has_value() && ! restored.editorWidth.has_value();

        return restored.english == (stored.english != 0)
            && restored.editorWidth == std::clamp (stored.editorWidth, minimumEditorWidth, maximumEditorWidth);
    }
}

namespace
{
    bool soundsAreValid (const SavedState::Restored& restored, bool sounds)
    {
        const auto& map = restored.controllers;

        if (! sounds)
            return ! restored.reference.has_value() && restored.userPreset.empty()
                && std::all_of (map.begin(), map.end(), [] (std::int8_t p) { return p == -1; });

        if (! restored.reference.has_value() || map[1] != -1
            || (! restored.userPreset.empty() && presets::whyNotAName (restored.userPreset).has_value()))
            return false;

        for (int i = 0; i < parameterCount; ++i)
        {
            const float r = (*restored.reference)[i];
            if (! std::isnan (r) && (r < parameterMinimum (i) || r > parameterMaximum (i)))
                return false;
        }

        std::array<bool, parameterCount> taken {};
        for (const std::int8_t p : map)
        {
            if (p == -1)
                continue;
            if (p < 0 || p >= parameterCount || taken[static_cast<std::size_t> (p)])
                return false;
            taken[static_cast<std::size_t> (p)] = true;
        }

        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto stored = SavedState::read (data, size);
    const auto restored = SavedState::decode (data, size);

    const bool current = stored.has_value() && size == SavedState::currentSize && stored->version == SavedState::currentVersion;
    const bool older = stored.has_value() && size == SavedState::olderSize && stored->version == SavedState::olderVersion;
    const bool program = stored.has_value() && size == SavedState::programSize && stored->version == SavedState::programVersion;
    const bool sounds = stored.has_value() && size == SavedState::soundsSize && stored->version == SavedState::soundsVersion;

    if (restored.has_value() != (current || older || program || sounds))
        __builtin_trap();

    if (! restored.has_value())
        return 0;

    if (! restoresWhatItHolds (*stored, *restored, current || sounds, older) || ! soundsAreValid (*restored, sounds))
        __builtin_trap();

    // A version 4 record of what was restored restores the same references, controllers and name.
    if (sounds)
    {
        SavedState::Fields four;
        four.reference = *restored->reference;
        four.controllers = restored->controllers;
        four.userPreset = restored->userPreset;
        const auto written = SavedState::encodeSounds (four);
        const auto back = SavedState::decode (written.data(), written.size());

        if (! back.has_value() || back->controllers != four.controllers || back->userPreset != four.userPreset
            || std::memcmp (back->reference->values.data(), four.reference.values.data(), sizeof (four.reference.values)) != 0)
            __builtin_trap();
    }

    // What was restored, written as a current record, restores itself.
    SavedState::Fields again;
    again.program = restored->program;
    for (int i = 0; i < parameterCount; ++i)
        if (const auto& value = restored->values[static_cast<std::size_t> (i)])
            again.values[i] = *value;
    again.english = restored->english.value_or (false) ? 1 : 0;
    again.editorWidth = restored->editorWidth.value_or (again.editorWidth);

    const auto record = SavedState::encode (again);
    const auto reread = SavedState::decode (record.data(), record.size());

    if (! reread.has_value() || reread->program != again.program || reread->english != (again.english != 0)
        || reread->editorWidth != again.editorWidth)
        __builtin_trap();

    for (int i = 0; i < parameterCount; ++i)
        if (! reread->values[static_cast<std::size_t> (i)].has_value() || ! sameValue (*reread->values[static_cast<std::size_t> (i)], again.values[i]))
            __builtin_trap();

    return 0;
}
