#pragma once

// Our saved-state record as it lies inside the state JUCE's VST3 host keeps: an XML element
// "VST3PluginState" whose "IComponent" child holds the component's state in base 64, with our
// 400 bytes first.

#include "../../source/processor/SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

inline constexpr auto recordSize = static_cast<std::size_t> (SavedState::currentSize);

inline juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml != nullptr)
        if (const auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

// Our record inside the host's state, or an empty block if it is not there.
inline juce::MemoryBlock recordOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto component = componentState (hostState);

    if (component.getSize() < recordSize)
        return {};

    return { component.getData(), recordSize };
}
