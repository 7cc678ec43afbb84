#pragma once

// The edits made on the face (drags with their gestures, a program chosen, MUTATE, RESET) on
// their way to the host: the processor's listener queues them on the main thread, and a
// format's wrapper hands them over in the form its host takes, at its next chance (a block, a
// flush, an idle call). One producer (the main thread) and one consumer at a time, lock-free.

#include "Patch.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace dorva
{
    class FaceEdits
    {
    public:
        enum class Kind : std::uint16_t { value, gestureBegin, gestureEnd };

        struct Edit
        {
            Kind kind = Kind::value;
            std::uint32_t index = 0;
            double value = 0.0; // plain
        };

        static constexpr int capacity = 4096;

        // Main thread. A full queue drops the edit and remembers to send every value afresh.
        void push (const Edit& edit) noexcept
        {
            const auto scope = fifo.write (1);
            if (scope.blockSize1 + scope.blockSize2 == 0)
            {
                overflowed.store (true);
                return;
            }
            slots[static_cast<std::size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = edit;
        }

        bool isEmpty() const noexcept { return fifo.getNumReady() == 0 && ! overflowed.load(); }

        // The consumer: every queued edit, oldest first, to take (const Edit&). True when edits
        // were dropped since the last time: the host is then to be given every value afresh.
        template <typename Take>
        bool drain (Take&& take) noexcept
        {
            const bool resend = overflowed.exchange (false);
            fifo.read (fifo.getNumReady()).forEach ([&] (int slot) { take (slots[static_cast<std::size_t> (slot)]); });
            return resend;
        }

    private:
        juce::AbstractFifo fifo { capacity };
        std::array<Edit, capacity> slots {};
        std::atomic<bool> overflowed { false };
    };
}
