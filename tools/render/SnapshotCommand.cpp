#include "SnapshotCommand.h"

#include "DemoPhrase.h"
#include "SequencePerformance.h"
#include "InstrumentSetup.h"
#include "InterruptCleanup.h"
#include "RenderLoop.h"
#include "SavedStateFile.h"
#include "ToolOutput.h"
#include "Window.h"

namespace dorva
{
    namespace
    {
        // The whole editor window, as a host would show it, in pixels of the window's size.
        juce::Image paintEditor (Reactor& reactor)
        {
            dorva::Window window (reactor);
            juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
            return image;
        }

        bool writePng (const juce::Image& image, const juce::File& target, std::string& error)
        {
            const std::string name = target.getFullPathName().toStdString();

            if (target.isDirectory())
            {
                error = "cannot write '" + name + "': it is a folder";
                return false;
            }

            juce::TemporaryFile temporary (target);
            const InterruptCleanup cleanup (temporary.getFile());

            {
                juce::FileOutputStream stream (temporary.getFile());

                if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
                {
                    error = "cannot write '" + name + "'";
                    return false;
                }

                stream.flush();

                if (stream.getStatus().failed())
                {
                    error = "cannot write '" + name + "' (is the disk full?)";
                    return false;
                }
            }

            if (! temporary.overwriteTargetFileWithTemporary())
            {
                error = "cannot move the PNG file into place as '" + name + "'";
                return false;
            }

            return true;
        }
    }

    ExitCode runSnapshot (const RenderOptions& options)
    {
        const auto state = readStateOption (options.statePath);

        if (! state.error.empty())
            return report (ExitCode::unreadableInput, state.error);

        const juce::File target = fileAt (options.snapshotPath);

        if (! target.getParentDirectory().isDirectory())
            return report (ExitCode::unwritableOutput, "cannot write '" + target.getFullPathName().toStdString()
                                                           + "': its folder does not exist");

        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        setUpInstrument (reactor, options, state.record);

        if (options.english)
            reactor.setLanguage (Language::english);

        if (options.editorWidth.has_value())
            reactor.editorWidth.store (*options.editorWidth);

        if (options.demo)
        {
            // The phrase to its last event; the scope keeps the last samples of it.
            const RenderSettings settings { options.sampleRate, options.blockSize, 0.0, ControllerMap (options.controllers) };
            renderPerformance (reactor, performanceFromSequence (demoPhrase()), settings,
                               [] (const juce::AudioBuffer<float>&, int) { return true; },
                               [] (std::int64_t, std::optional<std::int64_t>) {});
        }

        std::string error;

        if (! writePng (paintEditor (reactor), target, error))
            return report (ExitCode::unwritableOutput, error);

        return ExitCode::ok;
    }
}
