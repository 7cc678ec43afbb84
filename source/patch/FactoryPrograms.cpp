#include "FactoryPrograms.h"

#include "Parameters.h"
#include "ProgramBank.h"

#include <cstddef>
#include <span>

namespace dorva
{
    namespace ProgramBank
    {
        namespace
        {
            // A value that differs from the defaults.
            struct ProgramValue
            {
                int index;
                float value;
            };

            using namespace knob;

            // "Syrabad"
            constexpr ProgramValue acidBath[] = {
                { shapeA, 0.5f },
                { balance, 0.08f },
                { res, 0.88f },
                { feedback, 0.44f },
                { sustain, 0.23f },
                { envTime, 0.21f },
                { matrixIndex (source::sampleHold, destination::cut), 0.19f },
                { matrixIndex (source::env, destination::cut), 0.95f },
            };

            // "Magnetfält"
            constexpr ProgramValue magneticField[] = {
                { shapeA, 0.0f },
                { shapeB, 0.0f },
                { interval, 0.75f },
                { fm, 0.48f },
                { ring, 0.45f },
                { cutoff, 0.62f },
                { sustain, 0.08f },
                { echoMix, 0.37f },
                { matrixIndex (source::lfoA, destination::fm), 0.16f },
                { matrixIndex (source::env, destination::fm), 0.56f },
            };

            // "Torrdocka"
            constexpr ProgramValue dryDock[] = {
                { noise, 0.49f },
                { res, 0.72f },
                { lpBp, 0.83f },
                { decay, 0.34f },
                { sustain, 0.0f },
                { release, 0.23f },
                { envTime, 0.13f },
                { level, 0.95f },
                { matrixIndex (source::sampleHold, destination::cut), 0.36f },
                { matrixIndex (source::env, destination::pitch), 0.91f },
            };

            // "Ljusbåge"
            constexpr ProgramValue electricArc[] = {
                { interval, 0.64583f },
                { ring, 0.62f },
                { fold, 0.68f },
                { cutoff, 0.53f },
                { feedback, 0.71f },
                { lfoB, 0.79f },
                { level, 0.53f },
                { matrixIndex (source::lfoB, destination::fb), 0.45f },
                { matrixIndex (source::sampleHold, destination::fm), 0.32f },
            };

            // "Djupström"
            constexpr ProgramValue deepCurrent[] = {
                { shapeA, 0.08f },
                { interval, 0.25f },
                { balance, 0.28f },
                { sub, 0.65f },
                { cutoff, 0.29f },
                { res, 0.27f },
                { sustain, 0.84f },
                { echoMix, 0.06f },
                { level, 0.43f },
                { matrixIndex (source::env, destination::cut), 0.28f },
            };

            // "Kallstart"
            constexpr ProgramValue coldStart[] = {
                { shapeA, 0.91f },
                { shapeB, 0.83f },
                { interval, 0.75f },
                { drive, 0.45f },
                { res, 0.66f },
                { sustain, 0.62f },
                { matrixIndex (source::lfoB, destination::cut), 0.41f },
                { matrixIndex (source::sampleHold, destination::shape), 0.44f },
            };

            // "Efterglöd"
            constexpr ProgramValue afterglow[] = {
                { cutoff, 0.43f },
                { attack, 0.49f },
                { sustain, 0.85f },
                { release, 0.83f },
                { drift, 0.63f },
                { echoFb, 0.76f },
                { echoMix, 0.5f },
                { matrixIndex (source::lfoA, destination::cut), 0.33f },
                { matrixIndex (source::lfoB, destination::fm), 0.35f },
                { matrixIndex (source::env, destination::cut), -0.23f },
            };

            // Program 0 is the defaults themselves.
            constexpr std::span<const ProgramValue> factoryValues[factoryProgramCount] = {
                {}, acidBath, magneticField, dryDock, electricArc, deepCurrent, coldStart, afterglow,
            };
        }

        Patch factoryProgram (int index) noexcept
        {
            Patch patch = defaultPatch();

            for (const auto& change : factoryValues[static_cast<std::size_t> (index)])
                patch[change.index] = change.value;

            return patch;
        }
    }
}
