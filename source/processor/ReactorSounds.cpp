#include "Reactor.h"

#include "ParameterWriting.h"
#include "ProgramBank.h"

#include <cmath>

namespace dorva
{
    // The musician's own sounds: the changed-sound mark, user presets, undo and redo, typed
    // values and MIDI learn. Every value is written through the host-notifying calls.

    bool Reactor::soundChanged() const noexcept
    {
        for (int i = 0; i < parameterCount; ++i)
            if (std::bit_cast<std::uint32_t> (params[static_cast<std::size_t> (i)]->get())
                != std::bit_cast<std::uint32_t> (reference[static_cast<std::size_t> (i)].load()))
                return true;

        return false;
    }

    std::string Reactor::userPreset() const
    {
        const std::scoped_lock lock (presetLock);
        return loadedPreset;
    }

    EditHistory::Sound Reactor::sound() const
    {
        EditHistory::Sound now;
        now.values = currentPatch();
        now.program = currentProgram.load();
        now.preset = userPreset();

        for (int i = 0; i < parameterCount; ++i)
            now.reference[i] = reference[static_cast<std::size_t> (i)].load();

        return now;
    }

    // What the face names, and the values that name stands for.
    void Reactor::showSound (int program, const std::string& preset, const Patch& standsFor)
    {
        currentProgram.store (program);

        {
            const std::scoped_lock lock (presetLock);
            if (loadedPreset != preset)
                revision.fetch_add (1);
            loadedPreset = preset;
        }

        for (int i = 0; i < parameterCount; ++i)
            reference[static_cast<std::size_t> (i)].store (standsFor[i]);
    }

    void Reactor::tellHostOfState()
    {
        updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withNonParameterStateChanged (true));
    }

    void Reactor::beginEdit()
    {
        history.begin (sound());
    }

    void Reactor::endEdit()
    {
        history.end (sound());
    }

    // Each value chosen, in index order, in a gesture of its own unless one is open for it.
    void Reactor::writeValues (const Patch& values, const std::array<bool, parameterCount>& which)
    {
        for (int i = 0; i < parameterCount; ++i)
        {
            if (! which[static_cast<std::size_t> (i)])
                continue;

            auto& changed = parameter (i);
            const bool ownGesture = ! openGestures.isOpen (i);
            if (ownGesture)
                changed.beginChangeGesture();
            writePlainValue (changed, values[i]);
            if (ownGesture)
                changed.endChangeGesture();
        }
    }

    void Reactor::takeStep (const EditHistory::Step& step, bool back)
    {
        const auto& to = back ? step.before : step.after;
        std::array<bool, parameterCount> changed {};

        for (int i = 0; i < parameterCount; ++i)
            changed[static_cast<std::size_t> (i)] = std::bit_cast<std::uint32_t> (step.before.values[i])
                                                    != std::bit_cast<std::uint32_t> (step.after.values[i]);

        writeValues (to.values, changed);
        showSound (to.program, to.preset, to.reference);

        if (step.before.program != step.after.program || step.before.preset != step.after.preset)
            tellHostOfState();
    }

    bool Reactor::undo()
    {
        const auto step = history.undo();

        if (step.has_value())
            takeStep (*step, true);

        return step.has_value();
    }

    bool Reactor::redo()
    {
        const auto step = history.redo();

        if (step.has_value())
            takeStep (*step, false);

        return step.has_value();
    }

    void Reactor::applyUserPreset (const presets::UserPreset& preset)
    {
        beginEdit();
        writePatch (params, openGestures, preset.values);
        showSound (preset.program, preset.name, currentPatch());
        endEdit();
        tellHostOfState();
    }

    std::string Reactor::readAndApply (const presets::PresetReading& reading, const std::string& shownName)
    {
        if (! reading.preset.has_value())
            return reading.error;

        auto preset = *reading.preset;
        preset.name = shownName.empty() ? preset.name : shownName;
        applyUserPreset (preset);
        return {};
    }

    std::string Reactor::loadUserPreset (const std::string& name)
    {
        return readAndApply (presets::readPreset (presets::userFolder(), name), name);
    }

    std::string Reactor::loadUserPresetFile (const std::string& path)
    {
        return readAndApply (presets::readPresetFile (path), {});
    }

    presets::Result Reactor::saveUserPreset (const std::string& name, bool replace)
    {
        const presets::UserPreset preset { name, currentProgram.load(), currentPatch() };
        const auto result = presets::writePreset (presets::userFolder(), preset, replace);

        if (result.ok())
        {
            beginEdit();
            showSound (preset.program, name, preset.values);
            endEdit();
            tellHostOfState();
        }

        return result;
    }

    presets::Result Reactor::renameUserPreset (const std::string& from, const std::string& to, bool replace)
    {
        const auto result = presets::renamePreset (presets::userFolder(), from, to, replace);

        if (result.ok() && userPreset() == from)
        {
            const std::scoped_lock lock (presetLock);
            loadedPreset = to;
            revision.fetch_add (1);
        }

        if (result.ok())
            tellHostOfState();

        return result;
    }

    presets::Result Reactor::deleteUserPreset (const std::string& name)
    {
        const auto result = presets::deletePreset (presets::userFolder(), name);

        // The sound stays; it is named by its program again.
        if (result.ok() && userPreset() == name)
        {
            {
                const std::scoped_lock lock (presetLock);
                loadedPreset.clear();
                revision.fetch_add (1);
            }
            tellHostOfState();
        }

        return result;
    }

    bool Reactor::setParameterFromText (int index, const juce::String& text)
    {
        if (! isParameterIndex (index) || ! text.containsAnyOf ("0123456789"))
            return false;

        auto& typed = parameter (index);
        const float plain = typed.convertFrom0to1 (static_cast<juce::AudioProcessorParameter&> (typed).getValueForText (text.trim()));

        if (! std::isfinite (plain))
            return false;

        beginEdit();
        typed.beginChangeGesture();
        setParameterValue (index, plain);
        typed.endChangeGesture();
        endEdit();
        return true;
    }

    void Reactor::restoreProgramValue (int index)
    {
        if (! isParameterIndex (index))
            return;

        beginEdit();
        auto& restored = parameter (index);
        restored.beginChangeGesture();
        setParameterValue (index, ProgramBank::makeProgram (currentProgram.load())[index]);
        restored.endChangeGesture();
        endEdit();
    }

    void Reactor::learnController (int index) noexcept
    {
        learned.arm (index);
    }

    void Reactor::forgetController (int index)
    {
        learned.forget (index);
        revision.fetch_add (1);
        tellHostOfState();
    }

    void Reactor::timerCallback()
    {
        for (int i = 0; i < parameterCount; ++i)
        {
            if (! movedByController[static_cast<std::size_t> (i)].exchange (false))
                continue;

            juce::AudioProcessorParameter& moved = parameter (i);
            const bool ownGesture = ! openGestures.isOpen (i);
            if (ownGesture)
                moved.beginChangeGesture();
            moved.sendValueChangedMessageToListeners (moved.getValue());
            if (ownGesture)
                moved.endChangeGesture();
        }

        if (mapChanged.exchange (false))
        {
            revision.fetch_add (1);
            tellHostOfState();
        }
    }
}
