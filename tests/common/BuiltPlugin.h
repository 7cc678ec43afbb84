#pragma once

// A built plug-in (a VST3 module, an LV2 bundle) found and loaded through JUCE's hosting for its
// format, the way a DAW scans and inserts it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace dorva
{
    template <typename Format>
    std::unique_ptr<juce::PluginDescription> describeBuilt (const juce::File& bundle)
    {
        Format format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.size() != 1)
            return {};

        return std::make_unique<juce::PluginDescription> (*found[0]);
    }

    template <typename Format>
    std::unique_ptr<juce::AudioPluginInstance> loadBuilt (const juce::File& bundle, double rate, int block)
    {
        Format format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.size() != 1)
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*found[0], rate, block, error);
    }
}
