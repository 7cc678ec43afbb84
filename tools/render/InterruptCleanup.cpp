#include "InterruptCleanup.h"

#include <climits>
#include <cstring>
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

        void handle (int signal, struct sigaction& previous)
        {
            struct sigaction action {};
            action.sa_handler = deleteAndStop;
            sigemptyset (&action.sa_mask);
            sigaction (signal, &action, &previous);
        }
    }

    InterruptCleanup::InterruptCleanup (const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();

        if (path.size() < sizeof pathToDelete)
            std::memcpy (pathToDelete, path.c_str(), path.size() + 1);

        handle (SIGINT, previousInterrupt);
        handle (SIGHUP, previousHangUp);
        handle (SIGTERM, previousTermination);
    }

    InterruptCleanup::~InterruptCleanup()
    {
        sigaction (SIGINT, &previousInterrupt, nullptr);
        sigaction (SIGHUP, &previousHangUp, nullptr);
        sigaction (SIGTERM, &previousTermination, nullptr);
        pathToDelete[0] = '\0';
    }
}
