#include "SingleRender.h"

#include "FileRender.h"
#include "InterruptCleanup.h"
#include "OutputFile.h"
#include "ProgressLine.h"
#include "ToolOutput.h"

namespace dorva
{
    ExitCode runRender (const RenderOptions& options)
    {
        if (const auto refused = refuseClosedStandardOutput (options.outputPath))
            return *refused;

        juce::ScopedJuceInitialiser_GUI juce;
        sweepStaleTemporaries (folderWritten (options.outputPath));
        ProgressLine progress (options.sampleRate, ProgressLine::standardErrorIsTerminal());

        const auto result = renderToFile (
            options, [&progress] (std::int64_t rendered, std::optional<std::int64_t> total) { progress.show (rendered, total); },
            deleteOnInterrupt());

        progress.clear();

        if (! result.isOk())
            return report (exitCodeFor (result.failure), result.error);

        return ExitCode::ok;
    }
}
