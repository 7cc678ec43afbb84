#pragma once

// A WAV file written by the tool, read back with JUCE's WavAudioFormat.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace dorva
{
    struct WavContents
    {
        bool valid = false;
        double sampleRate = 0.0;
        int channels = 0;
        int bitsPerSample = 0;
        bool isFloat = false;
        juce::AudioBuffer<float> samples;

        int length() const { return samples.getNumSamples(); }
    };

    inline WavContents readWav (const juce::File& file)
    {
        WavContents contents;
        juce::WavAudioFormat wav;
        const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

        if (reader == nullptr)
            return contents;

        contents.valid = true;
        contents.sampleRate = reader->sampleRate;
        contents.channels = static_cast<int> (reader->numChannels);
        contents.bitsPerSample = static_cast<int> (reader->bitsPerSample);
        contents.isFloat = reader->usesFloatingPointData;
        contents.samples.setSize (contents.channels, static_cast<int> (reader->lengthInSamples));
        reader->read (&contents.samples, 0, contents.samples.getNumSamples(), 0, true, true);
        return contents;
    }

    // The first sample index at which either channel's magnitude reaches the level, or -1.
    inline int firstSampleAbove (const WavContents& wav, float level)
    {
        for (int i = 0; i < wav.length(); ++i)
            for (int c = 0; c < wav.channels; ++c)
                if (std::abs (wav.samples.getSample (c, i)) >= level)
                    return i;

        return -1;
    }

    // The first sample index at which the two files differ in either channel, or -1.
    inline int firstDifference (const WavContents& a, const WavContents& b)
    {
        const int length = std::min (a.length(), b.length());

        for (int i = 0; i < length; ++i)
            for (int c = 0; c < std::min (a.channels, b.channels); ++c)
                if (juce::exactlyEqual (a.samples.getSample (c, i), b.samples.getSample (c, i)) == false)
                    return i;

        return a.length() == b.length() ? -1 : length;
    }
}
