#pragma once

// Our saved-state record as it lies inside the state JUCE's VST3 host keeps, our 400 bytes
// first in what the component wrote.

#include "../common/StateRecord.h"
#include "../common/Vst3State.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace dorva
{
    inline constexpr auto recordSize = record::size;

    // Our record inside the host's state, or an empty block if it is not there.
    inline juce::MemoryBlock recordOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        const auto component = vst3::componentState (hostState);

        if (component.getSize() < recordSize)
            return {};

        return { component.getData(), recordSize };
    }
}
