#pragma once

// The built DORVA-DEMO.vst3 loaded through JUCE's VST3 hosting, the way a DAW loads it.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

inline juce::File builtBundle()
{
    return juce::File (juce::String (DORVA_VST3_BUNDLE));
}

inline std::unique_ptr<juce::PluginDescription> describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());

    if (found.size() != 1)
        return {};

    return std::make_unique<juce::PluginDescription> (*found[0]);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double rate = 48000.0, int block = 512)
{
    const auto description = describeBuiltPlugin();
    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, rate, block, error);
}

class HostedPlugin : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void SetUp() override
    {
        plugin = loadBuiltPlugin (rate, block);
        ASSERT_NE (plugin, nullptr) << "could not load " << builtBundle().getFullPathName();
    }

    // The parameter a DAW sees at our index i (our 96 come first).
    juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
