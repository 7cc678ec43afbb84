#pragma once

// The program menu under the name strip: one sub-menu per group of the bank (the factory
// programs, then the sixteen categories), the current program and its group ticked; after them
// the group of the user's own presets, sorted by name, and the commands that keep sounds.

#include "FaceTexts.h"
#include "Language.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace dorva::ProgramMenu
{
    // The menu's colours; shared by the menu and its answer, so it lives until the menu closes.
    std::shared_ptr<juce::LookAndFeel_V2> makeLookAndFeel();

    // The menu's item numbers are the program numbers, 1 to 264.
    juce::PopupMenu make (int currentProgram, Language language, juce::LookAndFeel& look);

    // The program an answer of the menu chooses, or -1 when it chooses none.
    int chosenProgram (int result) noexcept;

    // What the user's part of the menu knows: the presets' names in order, the preset loaded (or
    // empty), and whether there is a step to undo and to redo.
    struct UserSounds
    {
        std::vector<std::string> presets;
        std::string loaded;
        bool canUndo = false, canRedo = false;
    };

    enum class Command { none, saveAs, saveOver, rename, remove, undo, redo };

    // After the bank's groups: a separator, the sub-menu of user presets (item numbers from
    // firstPresetItem in the order of `presets`), the save commands and undo and redo.
    inline constexpr int firstPresetItem = 1001;
    inline constexpr int firstCommandItem = 3001;
    void addUserSounds (juce::PopupMenu& menu, const UserSounds& sounds, const SoundTexts& texts, juce::LookAndFeel& look);

    // The menu of a knob or cell (a right-click with Ctrl held): its name, then "type a value",
    // the program's value, learn and forget a MIDI controller, and the controller mapped now
    // (or none), which cannot be chosen.
    enum ControlItem : int { typeValueItem = 1, programValueItem, learnItem, forgetItem, controllerItem };
    juce::PopupMenu makeControlMenu (const juce::String& name, int controller, bool learning, const SoundTexts& texts,
                                     juce::LookAndFeel& look);

    // The user preset (an index into `presets`) or the command an answer chooses, or -1 / none.
    int chosenPreset (int result, std::size_t presetCount) noexcept;
    Command chosenCommand (int result) noexcept;
}
