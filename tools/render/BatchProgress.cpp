#include "BatchProgress.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>

namespace dorva
{
    namespace
    {
        constexpr int wholeSecondsPerMinute = 60;
        constexpr int wholeSecondsPerHour = 3600;

        std::string duration (double seconds)
        {
            const auto whole = static_cast<int> (std::lround (seconds));

            if (whole >= wholeSecondsPerHour)
                return juce::String::formatted ("%d:%02d:%02d", whole / wholeSecondsPerHour, whole % wholeSecondsPerHour / wholeSecondsPerMinute,
                                                whole % wholeSecondsPerMinute)
                    .toStdString();

            return juce::String::formatted ("%d:%02d", whole / wholeSecondsPerMinute, whole % wholeSecondsPerMinute).toStdString();
        }
    }

    BatchProgress::BatchProgress (std::size_t jobCount, bool onTerminal)
        : total (jobCount), line (onTerminal)
    {
    }

    void BatchProgress::addAudio (double seconds) noexcept
    {
        audioMicroseconds.fetch_add (static_cast<std::int64_t> (std::llround (seconds * microsecondsPerSecond)));
    }

    void BatchProgress::finishJob() noexcept
    {
        jobsFinished.fetch_add (1);
    }

    void BatchProgress::tell (const std::string& message)
    {
        const std::scoped_lock lock (writing);
        line.clear();
        std::fprintf (stderr, "dorva-render: %s\n", message.c_str());
        std::fflush (stderr);
    }

    void BatchProgress::show()
    {
        const std::scoped_lock lock (writing);

        if (! line.isDue())
            return;

        const auto done = jobsFinished.load();
        const double audio = static_cast<double> (audioMicroseconds.load()) / microsecondsPerSecond;
        const double elapsed = line.secondsRunning();
        std::string text = "batch: " + std::to_string (done) + " of " + std::to_string (total) + " jobs, "
                           + duration (audio) + " of audio, "
                           + juce::String::formatted ("%.0fx real time", elapsed > 0.0 ? audio / elapsed : 0.0).toStdString();

        if (done > 0 && done < total)
            text += ", " + duration (elapsed * static_cast<double> (total - done) / static_cast<double> (done)) + " left";

        line.draw (text);
    }

    void BatchProgress::clear()
    {
        const std::scoped_lock lock (writing);
        line.clear();
    }
}
