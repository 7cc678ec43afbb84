#pragma once

// What is rendered: the channel messages to send to the instrument, each at its time in
// seconds, the tempo map, and the time of the last event, after which the tail begins.

#include "TempoMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dorva
{
    // One channel message of one to three bytes, at its time.
    struct TimedEvent
    {
        double seconds = 0.0;
        std::uint32_t sequence = 0; // its place in the source, which orders events of one time
        std::array<std::uint8_t, 3> bytes {};
        std::uint8_t size = 0;
    };

    struct Performance
    {
        std::vector<TimedEvent> events; // in time order; meta and system events are not sent
        TempoMap tempo;
        double endSeconds = 0.0; // the last event of the source, meta events included
    };

    // Times become samples by one rule, for events, tempo changes, curves, the end and the
    // tail alike, whether they come from a MIDI file or a list in seconds: a time is first taken
    // to the nearest whole nanosecond, and that exact time then plays at the nearest sample,
    // one exactly half way between two samples at the later one. So 1.265 s at 44,100 Hz is
    // sample 55,787 whether its double reads 1.26499999... or 1.26500000...1. The rate is a
    // whole number of hertz.
    std::int64_t nanosecondsOf (double seconds) noexcept;
    std::int64_t sampleAtNanoseconds (std::int64_t nanoseconds, double sampleRate) noexcept;

    // The sample at which something timed in seconds happens.
    std::int64_t sampleAt (double seconds, double sampleRate) noexcept;
}
