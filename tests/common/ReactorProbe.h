#pragma once

// The tests' view of what the Reactor keeps for its audio thread: the engine, the held notes,
// the note velocities, the scope ring with its counter and the queue of notes played outside
// the host's MIDI. Only tests include this.

#include "Reactor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace dorva
{
    struct ReactorProbe
    {
        static Engine& engine (Reactor& r) noexcept { return r.engine; }
        static const HeldNotes& heldNotes (const Reactor& r) noexcept { return r.heldNotes; }
        static const std::array<float, midiNoteCount>& noteVelocity (const Reactor& r) noexcept { return r.noteVelocity; }
        static std::array<std::atomic<float>, Reactor::scopeRingSize>& scopeRing (Reactor& r) noexcept { return r.scopeRing; }
        static std::atomic<std::uint32_t>& sampleCounter (Reactor& r) noexcept { return r.sampleCounter; }

        static int queuedNoteCount (const Reactor& r) noexcept { return r.queuedNotes.waiting(); }

        // The queued notes the next block would take, taken out of the queue.
        static std::vector<juce::MidiMessage> takeQueuedNotes (Reactor& r)
        {
            std::vector<juce::MidiMessage> notes;
            r.queuedNotes.drain ([&notes] (const NoteQueue::Message& m) { notes.emplace_back (m.data(), static_cast<int> (m.size())); });
            return notes;
        }
    };
}
