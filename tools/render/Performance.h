#pragma once

// What is rendered: the MIDI events to send to the instrument, each at its time in seconds,
// the tempo map, and the time of the last event, after which the tail begins.

#include "TempoMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace dorva
{
    struct TimedEvent
    {
        double seconds = 0.0;
        juce::MidiMessage message;
    };

    struct Performance
    {
        std::vector<TimedEvent> events; // in time order; meta events are not sent
        TempoMap tempo;
        double endSeconds = 0.0; // the last event of the sequence, meta events included
    };

    // Builds a performance from a sequence whose time stamps are in seconds.
    Performance performanceFromSequence (const juce::MidiMessageSequence& sequence);

    // The sample at which something timed in seconds happens, the same rounding for events,
    // tempo changes and the end.
    std::int64_t sampleAt (double seconds, double sampleRate) noexcept;
}
