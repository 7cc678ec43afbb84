#pragma once

// Whether a short MIDI message is a complete, well-formed channel message: a status byte from
// 0x80 to 0xEF followed by at least as many data bytes as that status needs, each below 0x80.
// Anything else (a lone data byte, a cut-off message, a data byte with its top bit set, or a
// system message) is not one; the audio callback passes on only channel messages. Beside it,
// the controller values and numbers the instrument reads.

#include <cstdint>

namespace dorva
{
    // The highest value a data byte carries, a controller's value at its top.
    inline constexpr int controllerMaximum = 0x7f;

    // The controller number of the modulation wheel.
    inline constexpr int modWheelController = 1;

    // The data bytes a channel status takes: one for program change and channel pressure,
    // two for the others; 0 for anything that is not a channel status.
    constexpr int channelDataBytes (std::uint8_t status) noexcept
    {
        if (status < 0x80 || status >= 0xf0)
            return 0;

        const int kind = status & 0xf0;
        return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
    }

    constexpr bool isChannelMessage (const std::uint8_t* data, int numBytes) noexcept
    {
        if (numBytes < 1)
            return false;

        const int needed = channelDataBytes (data[0]);

        if (needed == 0 || numBytes < 1 + needed)
            return false;

        for (int i = 1; i < numBytes; ++i)
            if (data[i] >= 0x80)
                return false;

        return true;
    }
}
