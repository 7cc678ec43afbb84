#include "RenderCommand.h"

#include "DemoPhrase.h"
#include "SequencePerformance.h"
#include "InstrumentSetup.h"
#include "MidiFileReading.h"
#include "ProgressLine.h"
#include "RenderLimits.h"
#include "RenderLoop.h"
#include "SavedStateFile.h"
#include "ToolOutput.h"
#include "WavOutput.h"

namespace dorva
{
    ExitCode runRender (const RenderOptions& options)
    {
        std::optional<Performance> performance;

        if (options.demo)
        {
            performance = performanceFromSequence (demoPhrase());
        }
        else
        {
            auto reading = readMidiFile (fileAt (options.inputPath), options.maxLength.value_or (RenderLimits::defaultMaxLength));

            if (! reading.isValid())
                return report (ExitCode::unreadableInput, reading.error);

            performance = std::move (reading.performance);
        }

        const auto state = readStateOption (options.statePath);

        if (! state.error.empty())
            return report (ExitCode::unreadableInput, state.error);

        std::string error;
        const auto output = WavOutput::open (options.outputPath, options.sampleRate, options.format, error);

        if (output == nullptr)
            return report (ExitCode::unwritableOutput, error);

        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        setUpInstrument (reactor, options, state.record);

        ProgressLine progress (options.sampleRate, ProgressLine::standardErrorIsTerminal());
        const RenderSettings settings { options.sampleRate, options.blockSize, options.tailSeconds };

        const auto outcome = renderPerformance (
            reactor, *performance, settings,
            [&output] (const juce::AudioBuffer<float>& block, int numSamples) { return output->write (block, numSamples); },
            [&progress] (std::int64_t rendered, std::optional<std::int64_t> total) { progress.show (rendered, total); });

        progress.clear();

        // An output that failed stopped the render early; its commit fails and says why.
        if (! output->commit (error) || outcome != RenderOutcome::complete)
            return report (ExitCode::unwritableOutput, error);

        return ExitCode::ok;
    }
}
