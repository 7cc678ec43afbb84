#pragma once

// What every format's host must see of the outputs: a mono layout refused and left unapplied,
// the stereo one taken.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace dorva
{
    inline void expectStereoOutputOnly (juce::AudioPluginInstance& plugin)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_FALSE (plugin.checkBusesLayoutSupported (mono));
        EXPECT_FALSE (plugin.setBusesLayout (mono));
        EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);

        juce::AudioProcessor::BusesLayout stereo;
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (plugin.checkBusesLayoutSupported (stereo));
    }
}
