#include "HostEvents.h"

#include "ChannelMessage.h"

#include <algorithm>
#include <cmath>

namespace dorva::clap
{
    namespace
    {
        constexpr std::uint8_t noteOffStatus = 0x80;
        constexpr std::uint8_t noteOnStatus = 0x90;
        constexpr std::uint8_t controllerStatus = 0xb0;
        constexpr std::uint8_t allNotesOff = 123;
        constexpr int wildcard = -1;
        constexpr int channelCount = 16;
        constexpr int keyCount = 128;

        // The one note port, and MIDI port, there is.
        bool ourPort (int port) noexcept { return port == 0 || port == wildcard; }

        std::uint8_t dataByte (double unit) noexcept
        {
            return static_cast<std::uint8_t> (std::clamp (static_cast<int> (std::lround (unit * controllerMaximum)), 0, controllerMaximum));
        }

        // The bytes a status and its data make, kept only if the entry check takes them.
        ChannelBytes checked (std::uint8_t status, std::uint8_t first, std::uint8_t second) noexcept
        {
            ChannelBytes message { { status, first, second }, 1 + channelDataBytes (status) };
            if (! isChannelMessage (message.bytes.data(), message.size))
                message.size = 0;
            return message;
        }

        bool ourNote (const clap_event_note_t& note) noexcept
        {
            return ourPort (note.port_index) && note.channel >= wildcard && note.channel < channelCount
                   && note.key >= wildcard && note.key < keyCount;
        }

        ChannelBytes fromNote (const clap_event_note_t& note, std::uint16_t type) noexcept
        {
            if (! ourNote (note))
                return {};

            const auto channel = static_cast<std::uint8_t> (std::max<int> (note.channel, 0));

            if (type == CLAP_EVENT_NOTE_ON)
            {
                if (note.key == wildcard || note.channel == wildcard || ! std::isfinite (note.velocity))
                    return {};
                return checked (static_cast<std::uint8_t> (noteOnStatus | channel), static_cast<std::uint8_t> (note.key),
                                noteOnVelocity (note.velocity));
            }

            // A note-off for every key: the notes end.
            if (note.key == wildcard)
                return checked (static_cast<std::uint8_t> (controllerStatus | channel), allNotesOff, 0);

            const double release = std::isfinite (note.velocity) ? note.velocity : 0.0;
            return checked (static_cast<std::uint8_t> (noteOffStatus | channel), static_cast<std::uint8_t> (note.key), dataByte (release));
        }

        ChannelBytes fromMidi (const clap_event_midi_t& midi) noexcept
        {
            if (! ourPort (midi.port_index))
                return {};
            return checked (midi.data[0], midi.data[1], midi.data[2]);
        }
    }

    std::uint8_t noteOnVelocity (double velocity) noexcept
    {
        return std::max<std::uint8_t> (1, dataByte (velocity));
    }

    ChannelBytes translateNoteEvent (const clap_event_header_t& event) noexcept
    {
        if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
            return {};

        switch (event.type)
        {
            case CLAP_EVENT_NOTE_ON:
            case CLAP_EVENT_NOTE_OFF:
                if (event.size < sizeof (clap_event_note_t))
                    return {};
                return fromNote (reinterpret_cast<const clap_event_note_t&> (event), event.type);

            case CLAP_EVENT_MIDI:
                if (event.size < sizeof (clap_event_midi_t))
                    return {};
                return fromMidi (reinterpret_cast<const clap_event_midi_t&> (event));

            default:
                return {};
        }
    }

    std::optional<int> chokedKey (const clap_event_header_t& event) noexcept
    {
        if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_NOTE_CHOKE || event.size < sizeof (clap_event_note_t))
            return std::nullopt;

        const auto& note = reinterpret_cast<const clap_event_note_t&> (event);
        if (! ourNote (note))
            return std::nullopt;
        return note.key;
    }
}
