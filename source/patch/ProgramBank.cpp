#include "ProgramBank.h"

#include "FactoryPrograms.h"
#include "ProgramGenerator.h"

namespace dorva
{
    namespace ProgramBank
    {
        Patch makeProgram (int index) noexcept
        {
            if (index < factoryProgramCount)
                return factoryProgram (index);

            const int n = index - factoryProgramCount;
            return generatedProgram (n / variationCount, n % variationCount);
        }

        int groupFirstProgram (int group) noexcept
        {
            return group == 0 ? 0 : factoryProgramCount + (group - 1) * variationCount;
        }

        int groupProgramCount (int group) noexcept
        {
            return group == 0 ? factoryProgramCount : variationCount;
        }

        int previousProgram (int index) noexcept
        {
            return (index + programCount - 1) % programCount;
        }

        int nextProgram (int index) noexcept
        {
            return (index + 1) % programCount;
        }
    }
}
