#pragma once

// The state JUCE's VST3 host keeps for a plug-in: an XML element "VST3PluginState" whose
// "IComponent" child holds, in base 64, what the module's component wrote.

#include <juce_audio_processors/juce_audio_processors.h>

namespace dorva
{
    namespace vst3
    {
        // What the component wrote, or an empty block.
        inline juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
        {
            juce::MemoryBlock component;
            const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

            if (xml != nullptr)
                if (const auto* child = xml->getChildByName ("IComponent"))
                    component.fromBase64Encoding (child->getAllSubText());

            return component;
        }

        // A host state holding a component state alone, as the host writes it for a plain component.
        inline juce::MemoryBlock hostStateFor (const juce::MemoryBlock& component)
        {
            juce::XmlElement xml ("VST3PluginState");
            xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
            juce::MemoryBlock hostState;
            juce::AudioProcessor::copyXmlToBinary (xml, hostState);
            return hostState;
        }
    }
}
