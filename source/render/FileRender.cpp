#include "FileRender.h"

#include "AutomationFile.h"
#include "DemoPhrase.h"
#include "InstrumentSetup.h"
#include "JobFields.h"
#include "MidiFileReading.h"
#include "OutputFile.h"
#include "RenderLimits.h"
#include "SavedStateFile.h"
#include "SequencePerformance.h"
#include "WavOutput.h"

namespace dorva
{
    RenderResult renderToFile (const RenderJob& given, const ProgressReport& progress, const TemporaryFileWatch& watch)
    {
        // A file the job reads is never its output.
        std::vector<ReadFile> reads { { given.demo ? std::string() : given.inputPath, "the MIDI file" }, { given.statePath, "the state file" } };

        for (const auto& path : given.automationPaths)
            reads.push_back ({ path, "an automation file" });

        if (const auto why = whyOutputReplacesInput (given.outputPath, reads))
            return { RenderFailure::unwritableOutput, *why };

        // The job with the curves of its files, read before anything is written.
        RenderJob options = given;

        for (const auto& path : given.automationPaths)
            if (auto why = readAutomationFile (path, options.curves); ! why.empty())
                return { RenderFailure::unreadableInput, why };

        if (auto why = JobFields::whyNotCoherent (options); ! why.empty())
            return { RenderFailure::unreadableInput, why };

        std::optional<Performance> performance;

        if (options.demo)
        {
            performance = performanceFromSequence (demoPhrase());
        }
        else
        {
            auto reading = readMidiFile (options.inputPath, options.maxLength.value_or (RenderLimits::defaultMaxLength));

            if (! reading.isValid())
                return { RenderFailure::unreadableInput, reading.error };

            performance = std::move (reading.performance);
        }

        const auto state = readStateAt (options.statePath);

        if (! state.error.empty())
            return { RenderFailure::unreadableInput, state.error };

        std::string error;
        const auto output = WavOutput::open (options.outputPath, options.sampleRate, options.format, watch, error);

        if (output == nullptr)
            return { RenderFailure::unwritableOutput, error };

        Reactor reactor;
        setUpInstrument (reactor, options, state.record);

        const auto outcome = renderPerformance (
            reactor, *performance, renderSettingsOf (options),
            [&output] (const juce::AudioBuffer<float>& block, int numSamples) { return output->write (block, numSamples); },
            progress);

        // An output that failed stopped the render early; its commit fails and says why.
        if (! output->commit (error) || outcome != RenderOutcome::complete)
            return { RenderFailure::unwritableOutput, error };

        return {};
    }
}
