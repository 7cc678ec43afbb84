#include "ParameterWriting.h"

#include "ProgramBank.h"

#include <cmath>

void writePlainValue (juce::AudioParameterFloat& parameter, float plainValue)
{
    // A value that is not a finite number is ignored: the host is not told of it either.
    if (! std::isfinite (plainValue))
        return;

    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

void ProgramBank::loadProgram (int index, const ParameterList& params, std::atomic<std::int32_t>& currentProgram)
{
    const Patch program = makeProgram (index);
    currentProgram.store (index);

    for (int i = 0; i < parameterCount; ++i)
    {
        auto& parameter = *params[static_cast<std::size_t> (i)];
        parameter.beginChangeGesture();
        writePlainValue (parameter, program[i]);
        parameter.endChangeGesture();
    }
}
