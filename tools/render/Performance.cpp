#include "Performance.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    namespace
    {
        constexpr double secondsPerMinute = 60.0;
    }

    Performance performanceFromSequence (const juce::MidiMessageSequence& sequence)
    {
        Performance performance;
        performance.events.reserve (static_cast<std::size_t> (sequence.getNumEvents()));

        for (const auto* holder : sequence)
        {
            const auto& message = holder->message;
            const double seconds = std::max (0.0, message.getTimeStamp());
            performance.endSeconds = std::max (performance.endSeconds, seconds);

            if (message.isTempoMetaEvent())
            {
                const double secondsPerBeat = message.getTempoSecondsPerQuarterNote();

                if (secondsPerBeat > 0.0)
                    performance.tempo.add (seconds, secondsPerMinute / secondsPerBeat);
            }
            else if (! message.isMetaEvent())
            {
                performance.events.push_back ({ seconds, message });
            }
        }

        // The sequence is sorted already; a stable sort keeps the order of events at one time.
        std::stable_sort (performance.events.begin(), performance.events.end(),
                          [] (const TimedEvent& a, const TimedEvent& b) { return a.seconds < b.seconds; });

        return performance;
    }

    std::int64_t sampleAt (double seconds, double sampleRate) noexcept
    {
        return static_cast<std::int64_t> (std::llround (seconds * sampleRate));
    }
}
