#include "ProgressLine.h"

#include <juce_core/juce_core.h>

namespace dorva
{
    namespace
    {
        constexpr double percent = 100.0;
    }

    ProgressLine::ProgressLine (double sampleRate, bool onTerminal)
        : rate (sampleRate), line (onTerminal)
    {
    }

    bool ProgressLine::standardErrorIsTerminal()
    {
        return TerminalLine::standardErrorIsTerminal();
    }

    void ProgressLine::show (std::int64_t rendered, std::optional<std::int64_t> total)
    {
        if (! line.isDue())
            return;

        const double seconds = static_cast<double> (rendered) / rate;

        if (total.has_value() && *total > 0)
            line.draw (juce::String::formatted ("rendering: %.1f s of %.1f s (%.0f %%)", seconds,
                                                static_cast<double> (*total) / rate,
                                                percent * static_cast<double> (rendered) / static_cast<double> (*total))
                           .toStdString());
        else
            line.draw (juce::String::formatted ("rendering: %.1f s, the tail until silence", seconds).toStdString());
    }

    void ProgressLine::clear()
    {
        line.clear();
    }
}
