#include "ProgressLine.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        constexpr double firstDelaySeconds = 0.5; // shorter renders show nothing
        constexpr double redrawSeconds = 0.1;
        constexpr double percent = 100.0;
        constexpr double millisecondsPerSecond = 1000.0;

        double now()
        {
            return juce::Time::getMillisecondCounterHiRes() / millisecondsPerSecond;
        }
    }

    ProgressLine::ProgressLine (double sampleRate, bool onTerminal)
        : rate (sampleRate), enabled (onTerminal), started (now())
    {
    }

    ProgressLine::~ProgressLine()
    {
        clear();
    }

    bool ProgressLine::standardErrorIsTerminal()
    {
        return isatty (STDERR_FILENO) != 0;
    }

    void ProgressLine::show (std::int64_t rendered, std::optional<std::int64_t> total)
    {
        if (! enabled)
            return;

        const double t = now();

        if (t - started < firstDelaySeconds || (drawn && t - lastDrawn < redrawSeconds))
            return;

        const double seconds = static_cast<double> (rendered) / rate;

        // "\r" returns to the start of the line and "\033[K" erases what was there.
        if (total.has_value() && *total > 0)
            std::fprintf (stderr, "\r\033[Krendering: %.1f s of %.1f s (%.0f %%)", seconds,
                          static_cast<double> (*total) / rate, percent * static_cast<double> (rendered) / static_cast<double> (*total));
        else
            std::fprintf (stderr, "\r\033[Krendering: %.1f s, the tail until silence", seconds);

        std::fflush (stderr);
        drawn = true;
        lastDrawn = t;
    }

    void ProgressLine::clear()
    {
        if (! drawn)
            return;

        std::fprintf (stderr, "\r\033[K");
        std::fflush (stderr);
        drawn = false;
    }
}
