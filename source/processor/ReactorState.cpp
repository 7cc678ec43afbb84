#include "Reactor.h"

#include "ParameterWriting.h"
#include "ProgramBank.h"
#include "SavedState.h"

#include <cmath>

// The state hosts keep in their projects. Either call may come on any thread while audio
// runs: the shared fields are atomics and the values go through the parameters.

static_assert (SavedState::olderSize == SavedState::valuesOffset + parameterCount * SavedState::fieldSize);

void Reactor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream out (destination, false);
    out.writeInt (SavedState::currentVersion);
    out.writeInt (currentProgram.load());

    for (auto* parameter : params)
        out.writeFloat (parameter->get());

    out.writeInt (english.load() ? 1 : 0);
    out.writeInt (editorWidth.load());
}

void Reactor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || (sizeInBytes != SavedState::olderSize && sizeInBytes != SavedState::currentSize))
        return;

    juce::MemoryInputStream in (data, static_cast<std::size_t> (sizeInBytes), false);
    const int version = in.readInt();
    const bool isCurrent = version == SavedState::currentVersion && sizeInBytes == SavedState::currentSize;
    const bool isOlder = version == SavedState::olderVersion && sizeInBytes == SavedState::olderSize;

    if (! isCurrent && ! isOlder)
        return;

    const int lastProgram = isCurrent ? ProgramBank::programCount - 1 : SavedState::lastOlderProgram;
    currentProgram.store (juce::jlimit (0, lastProgram, in.readInt()));

    for (auto* parameter : params)
    {
        const float value = in.readFloat();

        if (std::isfinite (value))
            writePlainValue (*parameter, value);
    }

    if (isCurrent)
    {
        english.store (in.readInt() != 0);
        editorWidth.store (juce::jlimit (minimumEditorWidth, maximumEditorWidth, in.readInt()));
    }
}
