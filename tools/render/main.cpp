// dorva-render: plays a MIDI file, or a phrase of its own, through the instrument into a WAV
// file, without a host; or many such jobs of a manifest at once. Run it with --help for the
// usage.

#include "BatchCommand.h"
#include "CommandLine.h"
#include "ExitCode.h"
#include "InterruptCleanup.h"
#include "ProgramBank.h"
#include "SingleRender.h"
#include "SnapshotCommand.h"
#include "ToolOutput.h"
#include "UsageText.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace dorva;

namespace
{
    void listPrograms()
    {
        for (int index = 0; index < ProgramBank::programCount; ++index)
            std::printf ("%s\n", ProgramBank::programName (index).c_str());
    }
}

int main (int argc, char* argv[])
{
    holdClosedStandardDescriptors();
    installInterruptCleanup();

    const std::vector<std::string> arguments (argv + 1, argv + argc);
    const CommandLine commandLine = readCommandLine (arguments);

    if (! commandLine.isValid())
    {
        std::fprintf (stderr, "dorva-render: %s\n(dorva-render --help shows the usage)\n", commandLine.error.c_str());
        return exitStatus (ExitCode::usage);
    }

    switch (commandLine.options.action)
    {
        case Action::help:
            std::printf ("%s", usageText().c_str());
            return exitStatus (finishStandardOutput (ExitCode::ok));

        case Action::list:
            listPrograms();
            return exitStatus (finishStandardOutput (ExitCode::ok));

        case Action::render:
            return exitStatus (runRender (commandLine.options));

        case Action::batch:
            return exitStatus (runBatch (commandLine.batch));

        case Action::snapshot:
            return exitStatus (runSnapshot (commandLine.options));
    }

    return exitStatus (ExitCode::failure);
}
