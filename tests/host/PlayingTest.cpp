#include "HostedPlugin.h"

#include <cmath>

// Playing the hosted instrument with notes, as a DAW's audio thread does.

TEST_F (HostedPlugin, PreparesAndPlaysBlocksWithNotes)
{
    plugin->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (int b = 0; b < 200; ++b)
    {
        midi.clear();
        if (b % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b / 20, static_cast<juce::uint8> (100)), b % block);
        if (b % 20 == 10)
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + b / 20), 17);

        buffer.clear();
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                ASSERT_LE (std::abs (s), 0.92f);
            }
    }

    plugin->releaseResources();
}
