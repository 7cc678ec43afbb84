#include "ToolOutput.h"

#include "InputFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        bool standardOutputWasClosed = false;
    }

    ExitCode report (ExitCode code, const std::string& message)
    {
        std::fprintf (stderr, "dorva-render: %s\n", message.c_str());
        return code;
    }

    void holdClosedStandardDescriptors()
    {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        {
            if (::fcntl (fd, F_GETFD) != -1 || errno != EBADF)
                continue;

            standardOutputWasClosed = standardOutputWasClosed || fd == STDOUT_FILENO;

            // An unconnected socket: reading and writing fail at once, and no path
            // (/dev/stdout) opens it again as a file.
            const int held = ::socket (AF_UNIX, SOCK_STREAM, 0);

            if (held >= 0 && held != fd)
            {
                ::dup2 (held, fd);
                ::close (held);
            }
        }
    }

    bool standardOutputIsClosed() noexcept
    {
        return standardOutputWasClosed;
    }

    std::optional<ExitCode> refuseClosedStandardOutput (const std::string& output)
    {
        if (output != "-" || ! standardOutputWasClosed)
            return std::nullopt;

        return report (ExitCode::unwritableOutput, "cannot write '-': standard output is closed");
    }

    ExitCode finishStandardOutput (ExitCode code)
    {
        const int earlier = errno; // a failure of the writes before, which the flush may not repeat

        if (std::fflush (stdout) == 0 && std::ferror (stdout) == 0)
            return code;

        const int error = errno != 0 ? errno : earlier;
        return report (ExitCode::unwritableOutput, "cannot write to standard output: "
                                                       + (standardOutputWasClosed || error == EBADF ? std::string ("it is closed")
                                                          : error != 0                              ? systemError (error)
                                                                                                    : std::string ("it failed")));
    }
}
