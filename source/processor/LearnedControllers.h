#pragma once

// MIDI learn: which control change moves which parameter. "Learn" arms a parameter on the
// message thread; the next control change of a learnable controller (0 to 119 but the
// modulation wheel, 1) that the audio thread meets is mapped to it. A controller moves at most
// one parameter and a parameter has at most one controller: a new mapping takes the place of
// both old ones. Every slot is an atomic: the audio thread reads and learns without a lock or
// an allocation, the message thread and the state calls read and write the same slots.

#include "Patch.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace dorva
{
    class LearnedControllers
    {
    public:
        static constexpr int controllerCount = 120; // 120 to 127 are the channel mode messages
        static constexpr std::int8_t none = -1;
        using Map = std::array<std::int8_t, controllerCount>; // by controller: a parameter, or none

        LearnedControllers() noexcept
        {
            for (auto& slot : slots)
                slot.store (none);
        }

        static constexpr bool isLearnable (int controller) noexcept
        {
            return controller >= 0 && controller < controllerCount && controller != 1;
        }

        // Message thread.
        void arm (int parameter) noexcept { armed.store (isParameterIndex (parameter) ? parameter : none); }
        void disarm() noexcept { armed.store (none); }
        int armedParameter() const noexcept { return armed.load(); }
        void forget (int parameter) noexcept;

        int controllerOf (int parameter) const noexcept;
        int parameterOf (int controller) const noexcept;

        // The whole map, as the saved state keeps it, and back: a slot that holds no parameter,
        // or a parameter an earlier slot holds already, or a slot of the modulation wheel, is
        // read as none.
        Map map() const noexcept;
        void setMap (const Map& map) noexcept;
        bool isEmpty() const noexcept;

        // Audio thread: the parameter a control change of this controller moves, after learning
        // it when a parameter is armed; -1 when none.
        int take (int controller) noexcept;

    private:
        void assign (int controller, int parameter) noexcept;

        std::array<std::atomic<std::int8_t>, controllerCount> slots;
        std::atomic<int> armed { none };
    };
}
