#pragma once

// The built DORVA-DEMO.lv2 loaded through JUCE's LV2 hosting, the way an LV2 host loads it.

#include "../common/BuiltPlugin.h"
#include "Parameters.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace dorva
{
    inline constexpr const char* pluginUri = DORVA_LV2_URI;

    inline juce::File builtLv2Bundle() { return juce::File (juce::String (DORVA_LV2_BUNDLE)); }
    inline juce::File builtVst3Bundle() { return juce::File (juce::String (DORVA_VST3_BUNDLE)); }

    inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltLv2 (double rate, int block)
    {
        return loadBuilt<juce::LV2PluginFormat> (builtLv2Bundle(), rate, block);
    }

    // The identifier JUCE's LV2 host gives a parameter: its control port's symbol (our identifier),
    // marked as a symbol.
    inline juce::String hostedParameterId (int index)
    {
        return juce::String ("sym:") + juce::String (parameterId (index));
    }

    inline juce::HostedAudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, int index)
    {
        for (auto* p : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == hostedParameterId (index))
                    return hosted;

        return nullptr;
    }

    inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double rate, int block)
    {
        return loadBuilt<juce::VST3PluginFormat> (builtVst3Bundle(), rate, block);
    }

    class HostedBundle : public ::testing::Test
    {
    protected:
        static constexpr double rate = 48000.0;
        static constexpr int block = 512;

        void SetUp() override
        {
            plugin = loadBuiltLv2 (rate, block);
            ASSERT_NE (plugin, nullptr) << "could not load " << builtLv2Bundle().getFullPathName();

            for (int i = 0; i < parameterCount; ++i)
            {
                ours[static_cast<std::size_t> (i)] = findParameter (*plugin, i);
                ASSERT_NE (ours[static_cast<std::size_t> (i)], nullptr) << hostedParameterId (i);
            }
        }

        // The parameter an LV2 host sees for our index i.
        juce::HostedAudioProcessorParameter& parameter (int index) { return *ours[static_cast<std::size_t> (index)]; }

        // One block of silence with no events: what the host has changed reaches the plug-in, and
        // what the plug-in has changed comes back to the host.
        void exchange()
        {
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::array<juce::HostedAudioProcessorParameter*, parameterCount> ours {};
    };
}
