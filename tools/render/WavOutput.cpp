#include "WavOutput.h"

namespace dorva
{
    namespace
    {
        constexpr unsigned int outputChannels = 2;
        constexpr int defaultQuality = 0;

        // The header is written on closing, which reports nothing: it is read back.
        bool holdsAllSamples (const juce::File& file, juce::int64 samples)
        {
            juce::WavAudioFormat wav;
            const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
            return reader != nullptr && reader->lengthInSamples == samples;
        }

        std::string describe (const juce::File& file)
        {
            // Built by appending: GCC 12 warns falsely about "'" + std::string.
            std::string quoted (1, '\'');
            quoted += file.getFullPathName().toStdString();
            quoted += '\'';
            return quoted;
        }
    }

    int bitsPerSample (SampleFormat format) noexcept
    {
        constexpr int floatBits = 32; // WAV stores 32-bit samples as floats
        constexpr int wideBits = 24;
        constexpr int narrowBits = 16;

        switch (format)
        {
            case SampleFormat::int24: return wideBits;
            case SampleFormat::int16: return narrowBits;
            case SampleFormat::float32: break;
        }

        return floatBits;
    }

    WavOutput::WavOutput (const juce::File& target)
        : temporary (target, juce::TemporaryFile::useHiddenFile)
    {
    }

    std::unique_ptr<WavOutput> WavOutput::open (const juce::File& target, double sampleRate, SampleFormat format,
                                                std::string& error)
    {
        if (target.isDirectory())
        {
            error = "cannot write " + describe (target) + ": it is a folder";
            return nullptr;
        }

        if (! target.getParentDirectory().isDirectory())
        {
            error = "cannot write " + describe (target) + ": the folder " + describe (target.getParentDirectory())
                    + " does not exist";
            return nullptr;
        }

        std::unique_ptr<WavOutput> output (new WavOutput (target));
        auto stream = std::make_unique<juce::FileOutputStream> (output->temporary.getFile());

        if (! stream->openedOk())
        {
            error = "cannot write " + describe (output->temporary.getFile()) + ": "
                    + stream->getStatus().getErrorMessage().toStdString();
            return nullptr;
        }

        juce::WavAudioFormat wav;
        output->writer.reset (wav.createWriterFor (stream.get(), sampleRate, outputChannels, bitsPerSample (format), {},
                                                   defaultQuality));

        if (output->writer == nullptr)
        {
            error = "cannot write a WAV file at " + juce::String (sampleRate).toStdString() + " Hz";
            return nullptr;
        }

        stream.release(); // the writer owns it now
        return output;
    }

    bool WavOutput::write (const juce::AudioBuffer<float>& block, int numSamples)
    {
        if (numSamples <= 0)
            return true;

        if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
            return false;

        samplesWritten += numSamples;
        return true;
    }

    bool WavOutput::commit (std::string& error)
    {
        const bool flushed = writer->flush();
        writer.reset(); // writes the final header and closes the stream

        if (! flushed || ! holdsAllSamples (temporary.getFile(), samplesWritten) || ! temporary.overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + describe (temporary.getTargetFile()) + " (is the disk full?)";
            return false;
        }

        return true;
    }
}
