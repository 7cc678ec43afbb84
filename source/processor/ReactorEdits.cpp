#include "Reactor.h"

#include "ParameterWriting.h"
#include "ProgramBank.h"

#include <cmath>

namespace dorva
{
    // The edits the editor offers besides turning one control. Each writes the parameters
    // through the host-notifying calls, never the engine directly.

    void Reactor::setParameterValue (int index, float plainValue)
    {
        if (isParameterIndex (index))
            writePlainValue (parameter (index), plainValue);
    }

    void Reactor::loadProgram (int index)
    {
        if (index < 0 || index >= ProgramBank::programCount)
            return;

        const Patch program = ProgramBank::makeProgram (index);
        beginEdit();
        currentProgram.store (index);
        writePatch (params, openGestures, program);
        showSound (index, {}, currentPatch());
        endEdit();
    }

    void Reactor::stepProgram (int delta)
    {
        const int current = currentProgram.load();
        loadProgram (delta < 0 ? ProgramBank::previousProgram (current)
                               : (delta > 0 ? ProgramBank::nextProgram (current) : current));
    }

    void Reactor::resetToProgram()
    {
        loadProgram (currentProgram.load());
    }

    void Reactor::restoreFromProgram (int knobIndex)
    {
        if (isKnobIndex (knobIndex))
        {
            beginEdit();
            setParameterValue (knobIndex, ProgramBank::makeProgram (currentProgram.load())[knobIndex]);
            endEdit();
        }
    }

    void Reactor::invertDepth (int cellIndex)
    {
        if (isMatrixIndex (cellIndex))
        {
            beginEdit();
            setParameterValue (cellIndex, -parameter (cellIndex).get());
            endEdit();
        }
    }

    void Reactor::toggleConnection (int cellIndex, float depthAtPress)
    {
        if (! isMatrixIndex (cellIndex))
            return;

        constexpr float freshConnection = 0.5f;
        beginEdit();
        setParameterValue (cellIndex, std::fpclassify (depthAtPress) == FP_ZERO ? freshConnection : 0.0f);
        endEdit();
    }

    void Reactor::mutate()
    {
        const Patch before = currentPatch();
        const Patch after = mutated (before, mutationRandom);
        beginEdit();

        for (int i = 0; i < parameterCount; ++i)
        {
            if (juce::exactlyEqual (after[i], before[i]))
                continue;

            auto& changed = parameter (i);
            changed.beginChangeGesture();
            setParameterValue (i, after[i]);
            changed.endChangeGesture();
        }

        endEdit();
    }

    void Reactor::restartMutation (std::uint32_t startingValue) noexcept
    {
        mutationRandom = MutationRandom (startingValue);
    }
}
