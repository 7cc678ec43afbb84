#pragma once

// What one block played by a hosted instrument shows: the first fault in it (a sample that is
// not a number, or one above the ceiling) and its loudest sample.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dorva
{
    struct PlayedBlock
    {
        std::string fault; // empty when every sample is finite and within the ceiling
        float loudest = 0.0f;
    };

    inline PlayedBlock judgeBlock (const juce::AudioBuffer<float>& buffer, int numSamples, float ceiling)
    {
        PlayedBlock result;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const float s = buffer.getSample (ch, i);
                if (! std::isfinite (s))
                    return { "a sample that is not a number", result.loudest };
                if (std::abs (s) > ceiling)
                    return { "a sample above the ceiling: " + std::to_string (s), result.loudest };
                result.loudest = std::max (result.loudest, std::abs (s));
            }

        return result;
    }

    // Plays one block of whatever midi holds through the hosted instrument, empties midi and
    // judges what came out.
    inline PlayedBlock playBlock (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer,
                                  juce::MidiBuffer& midi, int numSamples, float ceiling)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        midi.clear();
        return judgeBlock (buffer, numSamples, ceiling);
    }
}
