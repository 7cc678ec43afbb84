#include "SnapshotCommand.h"

#include "FacePainting.h"
#include "InstrumentSetup.h"
#include "InputFile.h"
#include "InterruptCleanup.h"
#include "OutputFile.h"
#include "SavedStateFile.h"
#include "ToolOutput.h"

namespace dorva
{
    namespace
    {
        // Through the same output file as a WAV file: a link written through, a device or a
        // FIFO written as a stream and never replaced.
        bool writePng (const juce::Image& image, OutputFile& output, std::string& error)
        {
            juce::MemoryOutputStream png;

            if (! juce::PNGImageFormat().writeImageToStream (image, png))
            {
                error = "cannot make the PNG image";
                return false;
            }

            std::string why;

            if (! writeAll (output.descriptor(), static_cast<const char*> (png.getData()), png.getDataSize(), why))
            {
                error = "cannot write " + quotedPath (output.path()) + ": " + why;
                return false;
            }

            return output.commit (error);
        }
    }

    ExitCode runSnapshot (const RenderOptions& options)
    {
        if (const auto refused = refuseClosedStandardOutput (options.snapshotPath))
            return *refused;

        if (const auto why = whyOutputReplacesInput (options.snapshotPath, { { options.statePath, "the state file" } }))
            return report (ExitCode::unwritableOutput, *why);

        const auto state = readStateAt (options.statePath);

        if (! state.error.empty())
            return report (ExitCode::unreadableInput, state.error);

        sweepStaleTemporaries (folderWritten (options.snapshotPath));
        std::string error;
        const auto output = OutputFile::open (options.snapshotPath, deleteOnInterrupt(), error);

        if (output == nullptr)
            return report (ExitCode::unwritableOutput, error);

        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        setUpInstrument (reactor, options, state.record);

        if (! writePng (paintFace (reactor, options, { options.english, options.editorWidth }), *output, error))
            return report (ExitCode::unwritableOutput, error);

        return ExitCode::ok;
    }
}
