#pragma once

// The stack of held MIDI notes behind last-note priority: slot 0 the oldest, the top the
// most recent. A note stands at most once, so 128 slots always suffice.

#include <array>
#include <cstdint>

namespace dorva
{
    inline constexpr int midiNoteCount = 128;

    constexpr bool isMidiNote (int note) noexcept { return note >= 0 && note < midiNoteCount; }

    struct HeldNotes
    {
        std::array<std::int32_t, midiNoteCount> notes {};
        std::int32_t count = 0;

        bool isTop (int note) const noexcept
        {
            return count > 0 && notes[static_cast<std::size_t> (count - 1)] == note;
        }

        int top() const noexcept { return notes[static_cast<std::size_t> (count - 1)]; }

        bool isEmpty() const noexcept { return count == 0; }

        // Takes the note out wherever it stands, keeping the order of the others.
        void remove (int note) noexcept
        {
            std::int32_t kept = 0;

            for (std::int32_t i = 0; i < count; ++i)
                if (notes[static_cast<std::size_t> (i)] != note)
                    notes[static_cast<std::size_t> (kept++)] = notes[static_cast<std::size_t> (i)];

            count = kept;
        }

        // Takes MIDI note numbers only (isMidiNote), so the stack cannot overflow.
        void push (int note) noexcept
        {
            remove (note);
            notes[static_cast<std::size_t> (count++)] = note;
        }

        void clear() noexcept { count = 0; }
    };
}
