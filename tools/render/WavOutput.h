#pragma once

// The stereo WAV file being written. The samples go to a hidden temporary file beside the
// target, which replaces the target only once it is complete; until then, and if anything
// fails, the target is left as it was and the temporary file is deleted.

#include "CommandLine.h"
#include "InterruptCleanup.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

namespace dorva
{
    class WavOutput
    {
    public:
        // Opens the temporary file; on failure returns nothing and explains why in error.
        static std::unique_ptr<WavOutput> open (const juce::File& target, double sampleRate, SampleFormat format,
                                                std::string& error);

        ~WavOutput() = default;

        // Appends the first numSamples samples of both channels.
        bool write (const juce::AudioBuffer<float>& block, int numSamples);

        // Completes the file and moves it into place.
        bool commit (std::string& error);

    private:
        explicit WavOutput (const juce::File& target);

        juce::TemporaryFile temporary; // declared first, so deleted after the writer has closed it
        InterruptCleanup cleanup { temporary.getFile() };
        std::unique_ptr<juce::AudioFormatWriter> writer; // owns the stream into the temporary file
        juce::int64 samplesWritten = 0;

        JUCE_DECLARE_NON_COPYABLE (WavOutput)
    };

    // The bits per sample WAV stores for each format.
    int bitsPerSample (SampleFormat format) noexcept;
}
