#pragma once

// The program menu under the name strip: one sub-menu per group of the bank (the factory
// programs, then the sixteen categories), the current program and its group ticked.

#include "Language.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace dorva::ProgramMenu
{
    // The menu's colours; shared by the menu and its answer, so it lives until the menu closes.
    std::shared_ptr<juce::LookAndFeel_V2> makeLookAndFeel();

    // The menu's item numbers are the program numbers, 1 to 264.
    juce::PopupMenu make (int currentProgram, Language language, juce::LookAndFeel& look);

    // The program an answer of the menu chooses, or -1 when it chooses none.
    int chosenProgram (int result) noexcept;
}
