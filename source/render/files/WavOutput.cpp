#include "WavOutput.h"

#include "InputFile.h"

namespace dorva
{
    namespace
    {
        constexpr unsigned int wavChannels = 2;
        constexpr int defaultQuality = 0;

        // The header is written on closing, which reports nothing: it is read back.
        bool holdsAllSamples (const juce::File& file, juce::int64 samples)
        {
            juce::WavAudioFormat wav;
            const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
            return reader != nullptr && reader->lengthInSamples == samples;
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

    WavOutput::WavOutput (const std::string& path) : given (path)
    {
    }

    std::unique_ptr<WavOutput> WavOutput::open (const std::string& path, double sampleRate, SampleFormat format,
                                                const TemporaryFileWatch& watch, std::string& error)
    {
        std::unique_ptr<WavOutput> output (new WavOutput (path));
        output->file = OutputFile::open (path, watch, error);

        if (output->file == nullptr)
            return nullptr;

        auto stream = std::make_unique<WavStream> (output->file->descriptor(), false);
        output->stream = stream.get();

        juce::WavAudioFormat wav;
        output->writer.reset (wav.createWriterFor (stream.get(), sampleRate, wavChannels, bitsPerSample (format), {},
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

        if (failed || ! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
        {
            failed = true;
            return false;
        }

        samplesWritten += numSamples;
        return true;
    }

    bool WavOutput::commit (std::string& error)
    {
        const auto cannotWrite = "cannot write " + quotedPath (given);
        const bool flushed = writer->flush();
        const std::string why = stream->failure();
        writer.reset(); // writes the final header of a file and closes the stream

        if (file->isStream())
        {
            // The header went out with the first samples; nothing is read back from a stream.
            if (failed || ! why.empty())
            {
                error = cannotWrite + ": " + (why.empty() ? std::string ("the output failed") : why);
                return false;
            }

            return true;
        }

        if (const auto gone = file->whyFolderIsGone())
        {
            error = cannotWrite + ": " + *gone;
            return false;
        }

        if (failed || ! flushed || ! why.empty() || ! holdsAllSamples (juce::File (file->temporaryPath()), samplesWritten))
        {
            error = cannotWrite + (why.empty() ? std::string (" (is the disk full?)") : ": " + why);
            return false;
        }

        return file->commit (error);
    }
}
