#pragma once

// The 256 computed programs: each category starts from a factory program and sets a few
// values from terms that move with the variation.

#include "Patch.h"

namespace dorva
{
    namespace ProgramBank
    {
        // category and variation 0 to 15
        Patch generatedProgram (int category, int variation) noexcept;
    }
}
