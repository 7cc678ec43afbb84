#include "ToolRun.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dorva
{
    namespace
    {
        constexpr int failedToStart = 127;
        constexpr mode_t fileMode = 0644;

        std::vector<char*> argumentVector (const std::string& tool, const std::vector<std::string>& arguments)
        {
            std::vector<char*> argv;
            argv.push_back (const_cast<char*> (tool.c_str()));

            for (const auto& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            return argv;
        }

        int exitStatusOf (pid_t child, long* peakMemoryKb = nullptr)
        {
            int status = 0;
            struct rusage usage {};

            while (wait4 (child, &status, 0, &usage) < 0)
                if (errno != EINTR)
                    return -1;

            if (peakMemoryKb != nullptr)
                *peakMemoryKb = usage.ru_maxrss;

            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        }

        const std::string tool = DORVA_RENDER_TOOL;

        // Every byte, also of a WAV written to standard output.
        std::string contentsOf (const juce::File& file)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
        }
    }

    ToolResult runTool (const std::vector<std::string>& arguments)
    {
        return runToolIn ({}, arguments);
    }

    ToolResult runToolIn (const std::string& folder, const std::vector<std::string>& arguments)
    {
        const juce::TemporaryFile outFile (".out"), errFile (".err");
        const std::string outPath = outFile.getFile().getFullPathName().toStdString();
        const std::string errPath = errFile.getFile().getFullPathName().toStdString();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, fileMode);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, fileMode);

        if (! folder.empty())
            posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());

        auto argv = argumentVector (tool, arguments);
        pid_t child = 0;
        const int spawned = posix_spawn (&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);

        ToolResult result;
        result.exitCode = spawned == 0 ? exitStatusOf (child, &result.peakMemoryKb) : failedToStart;
        result.out = contentsOf (outFile.getFile());
        result.err = contentsOf (errFile.getFile());
        return result;
    }

    const std::string& toolPath()
    {
        return tool;
    }

    ToolResult runToolAs (const ToolChild& setup, const std::vector<std::string>& arguments)
    {
        const juce::TemporaryFile outFile (".out"), errFile (".err");
        const std::string outPath = outFile.getFile().getFullPathName().toStdString();
        const std::string errPath = errFile.getFile().getFullPathName().toStdString();

        std::vector<std::string> command = setup.wrapper;
        command.push_back (tool);
        command.insert (command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;

        for (auto& a : command)
            argv.push_back (a.data());

        argv.push_back (nullptr);

        // Between fork and exec only async-signal-safe calls.
        const pid_t child = fork();

        if (child == 0)
        {
            const int input = open ("/dev/null", O_RDONLY);
            const int output = setup.output == ToolChild::Output::given ? setup.outputDescriptor
                                                                         : open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, fileMode);
            const int error = open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, fileMode);

            if (input < 0 || output < 0 || error < 0)
                _exit (failedToStart);

            dup2 (input, STDIN_FILENO);
            dup2 (output, STDOUT_FILENO);
            dup2 (error, STDERR_FILENO);

            if (setup.output == ToolChild::Output::closed)
                close (STDOUT_FILENO);

            if (setup.fileSizeLimit >= 0)
            {
                const rlimit limit { static_cast<rlim_t> (setup.fileSizeLimit), static_cast<rlim_t> (setup.fileSizeLimit) };
                setrlimit (RLIMIT_FSIZE, &limit);
            }

            execvp (argv[0], argv.data());
            _exit (failedToStart);
        }

        ToolResult result;
        result.exitCode = child > 0 ? exitStatusOf (child, &result.peakMemoryKb) : failedToStart;
        result.out = contentsOf (outFile.getFile());
        result.err = contentsOf (errFile.getFile());
        return result;
    }

    pid_t startTool (const std::vector<std::string>& arguments)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);

        for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
            posix_spawn_file_actions_addopen (&actions, stream, "/dev/null", O_RDWR, 0);

        auto argv = argumentVector (tool, arguments);
        pid_t child = 0;
        const int spawned = posix_spawn (&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        return spawned == 0 ? child : -1;
    }

    bool endedBySignal (pid_t child, int signal)
    {
        int status = 0;

        while (waitpid (child, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFSIGNALED (status) && WTERMSIG (status) == signal;
    }

    ToolResult runToolOnTerminal (const std::vector<std::string>& arguments)
    {
        auto argv = argumentVector (tool, arguments);
        int terminal = -1;
        const pid_t child = forkpty (&terminal, nullptr, nullptr, nullptr);

        if (child < 0)
            return {};

        if (child == 0)
        {
            execv (tool.c_str(), argv.data());
            _exit (failedToStart);
        }

        ToolResult result;
        char chunk[256];

        // Reading ends with an error (EIO) once the child has closed the terminal.
        for (;;)
        {
            const ssize_t n = read (terminal, chunk, sizeof chunk);

            if (n > 0)
                result.err.append (chunk, static_cast<std::size_t> (n));
            else if (! (n < 0 && errno == EINTR))
                break;
        }

        close (terminal);
        result.exitCode = exitStatusOf (child);
        return result;
    }
}
