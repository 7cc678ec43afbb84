#pragma once

// The tests' view of what the Reactor keeps for its audio thread: the engine, the held notes,
// the note velocities and the scope ring with its counter. Only tests include this.

#include "Reactor.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace dorva
{
    struct ReactorProbe
    {
        static Engine& engine (Reactor& r) noexcept { return r.engine; }
        static const HeldNotes& heldNotes (const Reactor& r) noexcept { return r.heldNotes; }
        static const std::array<float, midiNoteCount>& noteVelocity (const Reactor& r) noexcept { return r.noteVelocity; }
        static std::array<std::atomic<float>, Reactor::scopeRingSize>& scopeRing (Reactor& r) noexcept { return r.scopeRing; }
        static std::atomic<std::uint32_t>& sampleCounter (Reactor& r) noexcept { return r.sampleCounter; }
    };
}
