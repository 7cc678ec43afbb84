#include "ComputerKeyboard.h"

#include <algorithm>

namespace dorva
{
    namespace
    {
        const keymap::NoteKey* noteKeyFor (int character) noexcept
        {
            const auto found = std::find_if (keymap::noteKeys.begin(), keymap::noteKeys.end(),
                                             [character] (const keymap::NoteKey& k) { return k.character == character; });
            return found != keymap::noteKeys.end() ? &*found : nullptr;
        }
    }

    int ComputerKeyboard::velocity() const noexcept
    {
        return keymap::velocities[static_cast<std::size_t> (velocityStep)];
    }

    bool ComputerKeyboard::keyPressed (const juce::KeyPress& key)
    {
        // Shortcuts with Ctrl, Alt or the command key belong to the program, not to the piano.
        const auto mods = key.getModifiers();

        if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
            return false;

        const int character = static_cast<int> (juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode())));
        const auto* noteKey = noteKeyFor (character);
        const bool isStepKey = character == keymap::octaveDown || character == keymap::octaveUp
                            || character == keymap::velocityDown || character == keymap::velocityUp;

        if (noteKey == nullptr && ! isStepKey)
            return false;

        // The key's repeats while it is held down.
        for (int i = 0; i < heldCount; ++i)
            if (held[static_cast<std::size_t> (i)].character == character)
                return true;

        if (heldCount == static_cast<int> (held.size()))
            return true;

        int note = noNote;

        if (noteKey != nullptr)
        {
            note = keymap::startingNote + 12 * octaveShift + noteKey->semitone;

            if (! reactor.queueNote (note, velocity()))
                return true; // too many notes wait for the audio: this one is not played
        }
        else if (character == keymap::octaveDown || character == keymap::octaveUp)
        {
            octaveShift = juce::jlimit (keymap::lowestOctave, keymap::highestOctave, octaveShift + (character == keymap::octaveUp ? 1 : -1));
        }
        else
        {
            velocityStep = juce::jlimit (0, static_cast<int> (keymap::velocities.size()) - 1,
                                         velocityStep + (character == keymap::velocityUp ? 1 : -1));
        }

        held[static_cast<std::size_t> (heldCount++)] = { key.getKeyCode(), character, note };
        return true;
    }

    bool ComputerKeyboard::keyStateChanged()
    {
        bool released = false;

        for (int i = heldCount; --i >= 0;)
        {
            const auto key = held[static_cast<std::size_t> (i)];

            if (juce::KeyPress::isKeyCurrentlyDown (key.keyCode))
                continue;

            std::copy (held.begin() + i + 1, held.begin() + heldCount, held.begin() + i);
            --heldCount;
            endNote (key.note);
            released = true;
        }

        return released;
    }

    void ComputerKeyboard::releaseAll()
    {
        const auto keys = held;
        const int count = heldCount;
        heldCount = 0;

        for (int i = 0; i < count; ++i)
            endNote (keys[static_cast<std::size_t> (i)].note);
    }

    // A note two keys hold (one pressed before an octave step, one after) ends with the last.
    void ComputerKeyboard::endNote (int note)
    {
        if (note != noNote && ! holdsNote (note))
            reactor.queueNote (note, 0);
    }

    bool ComputerKeyboard::holdsNote (int note) const noexcept
    {
        for (int i = 0; i < heldCount; ++i)
            if (held[static_cast<std::size_t> (i)].note == note)
                return true;

        return false;
    }
}
