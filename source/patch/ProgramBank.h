#pragma once

// The bank of 264 programs: 8 factory programs defined value by value and 256 computed
// from them, 16 categories of 16 variations each. The bank holds no state; every program
// is rebuilt on each request. Free of JUCE.

#include "Language.h"
#include "Patch.h"

#include <string>

namespace dorva
{
    namespace ProgramBank
    {
        inline constexpr int factoryProgramCount = 8;
        inline constexpr int categoryCount = 16;
        inline constexpr int variationCount = 16;
        inline constexpr int programCount = factoryProgramCount + categoryCount * variationCount;

        // Menu groups: the factory programs, then one group per category.
        inline constexpr int groupCount = 1 + categoryCount;

        // The program's values; index 0 to programCount - 1.
        Patch makeProgram (int index) noexcept;

        // The display name in UTF-8, the same in both languages.
        std::string programName (int index);

        // The title of a menu group in UTF-8; group 0 to groupCount - 1.
        std::string groupTitle (int group, Language language);

        // The first program of a menu group and how many programs it holds.
        int groupFirstProgram (int group) noexcept;
        int groupProgramCount (int group) noexcept;

        // The neighbours used by the editor's arrows; both wrap around the bank.
        int previousProgram (int index) noexcept;
        int nextProgram (int index) noexcept;
    }
}
