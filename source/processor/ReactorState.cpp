#include "Reactor.h"

#include "ParameterWriting.h"
#include "ProgramBank.h"
#include "SavedState.h"

#include <cmath>

namespace dorva
{
    // The state hosts keep in their projects. Either call may come on any thread while audio
    // runs: the shared fields are atomics and the values go through the parameters.

    void Reactor::getStateInformation (juce::MemoryBlock& destination)
    {
        SavedState::Fields fields;
        fields.program = currentProgram.load();
        fields.values = currentPatch();
        fields.english = english.load() ? 1 : 0;
        fields.editorWidth = editorWidth.load();

        // The learned controllers and the user preset need version 4; without them the record
        // stays the version 2 every host has kept so far.
        const auto preset = userPreset();

        if (learned.isEmpty() && preset.empty())
        {
            const auto record = SavedState::encode (fields);
            destination.replaceAll (record.data(), record.size());
            return;
        }

        for (int i = 0; i < parameterCount; ++i)
            fields.reference[i] = reference[static_cast<std::size_t> (i)].load();

        fields.controllers = learned.map();
        fields.userPreset = preset;
        const auto record = SavedState::encodeSounds (fields);
        destination.replaceAll (record.data(), record.size());
    }

    void Reactor::setStateInformation (const void* data, int sizeInBytes)
    {
        if (sizeInBytes < 0)
            return;

        const auto restored = SavedState::decode (data, static_cast<std::size_t> (sizeInBytes));

        if (! restored.has_value())
            return;

        currentProgram.store (restored->program);

        for (std::size_t i = 0; i < params.size(); ++i)
            if (const auto value = restored->values[i])
                writePlainValue (*params[i], *value);

        if (restored->english.has_value())
            english.store (*restored->english);

        if (restored->editorWidth.has_value())
            editorWidth.store (*restored->editorWidth);

        // An older record knows no learned controller and no user preset; its sound stands
        // for its program.
        learned.setMap (restored->controllers);

        // A value the record holds as the sound's own, or no reference of a number, stands for
        // what the parameter took.
        Patch standsFor = restored->reference.value_or (ProgramBank::makeProgram (restored->program));
        for (int i = 0; i < parameterCount; ++i)
        {
            const auto value = restored->values[static_cast<std::size_t> (i)];
            if (! std::isfinite (standsFor[i]) || (value.has_value() && juce::exactlyEqual (*value, standsFor[i])))
                standsFor[i] = params[static_cast<std::size_t> (i)]->get();
        }

        showSound (restored->program, restored->userPreset, standsFor);
    }
}
