#pragma once

// The eight factory programs: the defaults, and seven programs that each replace a few of them.

#include "Patch.h"

namespace dorva
{
    namespace ProgramBank
    {
        // index 0 to factoryProgramCount - 1
        Patch factoryProgram (int index) noexcept;
    }
}
