#pragma once

// What the host's note and MIDI events become on their way into the processor: the bytes of
// one channel message, the same the VST3 and LV2 forms hand it, a choke, or nothing. Both note
// dialects enter here; a message the instrument's entry check refuses, a key or channel out of
// range, a velocity that is not a number or a port that is not ours is dropped before anything
// is indexed with it.

#include <clap/events.h>

#include <array>
#include <cstdint>
#include <optional>

namespace dorva::clap
{
    struct ChannelBytes
    {
        std::array<std::uint8_t, 3> bytes {};
        int size = 0; // 0: nothing for the processor
    };

    ChannelBytes translateNoteEvent (const clap_event_header_t& event) noexcept;

    // The key a choke of ours stops, -1 for every key; nothing for any other event, and for a
    // choke of a port, channel or key there is not. A choke is no MIDI: the processor takes it
    // at its sample.
    std::optional<int> chokedKey (const clap_event_header_t& event) noexcept;

    // The velocity byte of a note-on: at least 1 (a note-on of velocity 0 would be a note-off).
    std::uint8_t noteOnVelocity (double velocity) noexcept;
}
