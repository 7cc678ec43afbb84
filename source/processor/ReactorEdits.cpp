#include "Reactor.h"

#include "ParameterWriting.h"
#include "ProgramBank.h"

#include <cmath>

// The edits the editor offers besides turning one control. Each writes the parameters
// through the host-notifying calls, never the engine directly.

void Reactor::setParameterValue (int index, float plainValue)
{
    // A value that is not a number would corrupt the parameter; it is ignored.
    if (! std::isfinite (plainValue))
        return;

    auto& parameter = *params[static_cast<std::size_t> (index)];
    const float normalised = parameter.convertTo0to1 (plainValue);
    parameter.setValueNotifyingHost (normalised < 0.0f ? 0.0f : std::min (normalised, 1.0f));
}

void Reactor::loadProgram (int index)
{
    ProgramBank::loadProgram (index, params, currentProgram);
}

void Reactor::stepProgram (int delta)
{
    constexpr int count = ProgramBank::programCount;
    loadProgram (((currentProgram.load() + delta) % count + count) % count);
}

void Reactor::resetToProgram()
{
    loadProgram (currentProgram.load());
}

void Reactor::restoreFromProgram (int knobIndex)
{
    setParameterValue (knobIndex, ProgramBank::makeProgram (currentProgram.load())[knobIndex]);
}

void Reactor::invertDepth (int cellIndex)
{
    setParameterValue (cellIndex, -params[static_cast<std::size_t> (cellIndex)]->get());
}

void Reactor::toggleConnection (int cellIndex)
{
    constexpr float freshConnection = 0.5f;
    const float depth = params[static_cast<std::size_t> (cellIndex)]->get();
    setParameterValue (cellIndex, std::fpclassify (depth) == FP_ZERO ? freshConnection : 0.0f);
}

void Reactor::mutate()
{
    const Patch before = currentPatch();
    const Patch after = mutated (before, mutationRandom);

    for (int i = 0; i < parameterCount; ++i)
    {
        if (juce::exactlyEqual (after[i], before[i]))
            continue;

        auto& changed = *params[static_cast<std::size_t> (i)];
        changed.beginChangeGesture();
        setParameterValue (i, after[i]);
        changed.endChangeGesture();
    }
}

void Reactor::restartMutation (std::uint32_t startingValue) noexcept
{
    mutationRandom = MutationRandom (startingValue);
}
