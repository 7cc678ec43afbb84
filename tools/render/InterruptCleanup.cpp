#include "InterruptCleanup.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        // The handler may only touch plain memory and call async-signal-safe functions.
        char pathToDelete[PATH_MAX] = {};

        void deleteAndStop (int signal)
        {
            if (pathToDelete[0] != '\0')
                unlink (pathToDelete);

            // Ends the tool the way the signal would have: with the default action.
            std::signal (signal, SIG_DFL);
            std::raise (signal);
        }

        // The requests to stop, then the crashes.
        constexpr int handledSignals[] { SIGINT, SIGHUP, SIGTERM, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    }

    InterruptCleanup::InterruptCleanup (const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();

        if (path.size() < sizeof pathToDelete)
            std::memcpy (pathToDelete, path.c_str(), path.size() + 1);

        static_assert (std::size (handledSignals) == signalCount);
        struct sigaction action {};
        action.sa_handler = deleteAndStop;
        sigemptyset (&action.sa_mask);

        for (int i = 0; i < signalCount; ++i)
            sigaction (handledSignals[i], &action, &previous[i]);
    }

    InterruptCleanup::~InterruptCleanup()
    {
        for (int i = 0; i < signalCount; ++i)
            sigaction (handledSignals[i], &previous[i], nullptr);
        pathToDelete[0] = '\0';
    }
}
