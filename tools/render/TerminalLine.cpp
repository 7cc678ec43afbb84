#include "TerminalLine.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        constexpr double firstDelaySeconds = 0.5; // shorter work shows nothing
        constexpr double redrawSeconds = 0.1;
        constexpr double millisecondsPerSecond = 1000.0;

        double now()
        {
            return juce::Time::getMillisecondCounterHiRes() / millisecondsPerSecond;
        }
    }

    TerminalLine::TerminalLine (bool onTerminal)
        : enabled (onTerminal), started (now())
    {
    }

    TerminalLine::~TerminalLine()
    {
        clear();
    }

    bool TerminalLine::standardErrorIsTerminal()
    {
        return isatty (STDERR_FILENO) != 0;
    }

    double TerminalLine::secondsRunning() const
    {
        return now() - started;
    }

    bool TerminalLine::isDue() const
    {
        if (! enabled)
            return false;

        const double t = now();
        return t - started >= firstDelaySeconds && ! (drawn && t - lastDrawn < redrawSeconds);
    }

    void TerminalLine::draw (const std::string& text)
    {
        // "\r" returns to the start of the line and "\033[K" erases what was there.
        std::fprintf (stderr, "\r\033[K%s", text.c_str());
        std::fflush (stderr);
        drawn = true;
        lastDrawn = now();
    }

    void TerminalLine::clear()
    {
        if (! drawn)
            return;

        std::fprintf (stderr, "\r\033[K");
        std::fflush (stderr);
        drawn = false;
    }
}
