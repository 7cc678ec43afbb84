#pragma once

// Runs the built dorva-render as a child process, the way a user or a script does, and
// collects its exit status and what it printed.

#include <string>
#include <sys/types.h>
#include <vector>

namespace dorva
{
    struct ToolResult
    {
        int exitCode = -1;
        std::string out; // standard output
        std::string err; // standard error
        long peakMemoryKb = 0; // the most memory it held (its largest resident set)
    };

    // Standard output and standard error go to files, so neither is a terminal.
    ToolResult runTool (const std::vector<std::string>& arguments);

    // The same, in the given working folder.
    ToolResult runToolIn (const std::string& folder, const std::vector<std::string>& arguments);

    // Standard error (and output) go to a pseudo-terminal; returns all it printed there.
    ToolResult runToolOnTerminal (const std::vector<std::string>& arguments);

    // How a child is started when the fault lies in its surroundings.
    struct ToolChild
    {
        enum class Output
        {
            file,       // standard output goes to a file, collected
            closed,     // the tool starts with standard output closed
            given       // standard output is the given descriptor (a device, a pipe)
        };

        Output output = Output::file;
        int outputDescriptor = -1;                 // for given
        long fileSizeLimit = -1;                   // RLIMIT_FSIZE in bytes, as ulimit -f sets it; -1 for none
        std::vector<std::string> wrapper;          // a command that runs the tool: the tool's path and arguments follow it
    };

    ToolResult runToolAs (const ToolChild& child, const std::vector<std::string>& arguments);

    // The tool's path, for a wrapper that runs it.
    const std::string& toolPath();

    // Starts the tool without waiting for it, its output discarded; returns its process id, or
    // -1 when it did not start.
    pid_t startTool (const std::vector<std::string>& arguments);

    // Waits for a started tool; true when it ended from the given signal.
    bool endedBySignal (pid_t child, int signal);
}
