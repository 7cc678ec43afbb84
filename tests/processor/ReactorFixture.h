#pragma once

// A prepared Reactor with a stereo buffer and a MIDI buffer, played the way a host plays it.

#include "Reactor.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorva
{
    struct TimedMessage
    {
        int position;
        juce::MidiMessage message;
    };

    inline juce::MidiMessage noteOn (int note, int velocity = 100)
    {
        return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
    }

    inline juce::MidiMessage noteOff (int note)
    {
        return juce::MidiMessage::noteOff (1, note);
    }

    class ReactorFixture : public ::testing::Test
    {
    protected:
        static constexpr double defaultRate = 48000.0;
        static constexpr int defaultBlock = 512;

        void SetUp() override { reactor.prepareToPlay (defaultRate, defaultBlock); }

        // Renders one block of the given length with the given events.
        void process (int numSamples, const std::vector<TimedMessage>& events = {})
        {
            buffer.setSize (2, numSamples, false, false, true);
            midi.clear();

            for (const auto& e : events)
                midi.addEvent (e.message, e.position);

            reactor.processBlock (buffer, midi);
        }

        // Sends messages at the start of a one-sample block each, in order.
        void send (const std::vector<juce::MidiMessage>& messages)
        {
            for (const auto& m : messages)
                process (1, { { 0, m } });
        }

        Reactor reactor;
        juce::AudioBuffer<float> buffer { 2, defaultBlock };
        juce::MidiBuffer midi;
    };
}
