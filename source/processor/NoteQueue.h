#pragma once

// Notes played on the message thread (the standalone program's computer keyboard) on their way
// to the audio thread: a fixed ring of three-byte note messages with one writer and one reader,
// without a lock and without allocation.

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace dorva
{
    class NoteQueue
    {
    public:
        static constexpr int capacity = 256; // messages that can wait for the next block

        using Message = std::array<juce::uint8, 3>;

        // The writer's side. False when the queue is full: the message is not taken.
        bool push (const Message& message) noexcept
        {
            const auto slot = fifo.write (1);
            bool taken = false;
            slot.forEach ([&] (int index)
            {
                ring[static_cast<std::size_t> (index)] = message;
                taken = true;
            });
            return taken;
        }

        // How many messages wait; exact on the reader's side, a moment's view on the writer's.
        int waiting() const noexcept { return fifo.getNumReady(); }

        // The reader's side: every waiting message to `take`, oldest first.
        template <typename Take>
        void drain (Take&& take) noexcept
        {
            const auto waiting = fifo.read (fifo.getNumReady());
            waiting.forEach ([&] (int index) { take (ring[static_cast<std::size_t> (index)]); });
        }

    private:
        // One slot of the ring always stays free, as the fifo tells full from empty that way.
        juce::AbstractFifo fifo { capacity + 1 };
        std::array<Message, static_cast<std::size_t> (capacity + 1)> ring {};
    };
}
