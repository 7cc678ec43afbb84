#pragma once

// The built DORVA-DEMO.vst3 loaded through JUCE's VST3 hosting, the way a DAW loads it.

#include "../common/BuiltPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace dorva
{
    inline juce::File builtBundle()
    {
        return juce::File (juce::String (DORVA_VST3_BUNDLE));
    }

    inline std::unique_ptr<juce::PluginDescription> describeBuiltPlugin()
    {
        return describeBuilt<juce::VST3PluginFormat> (builtBundle());
    }

    inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double rate = 48000.0, int block = 512)
    {
        return loadBuilt<juce::VST3PluginFormat> (builtBundle(), rate, block);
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
}
