#pragma once

// What arrives on the events port: a sequence of atoms the host wrote, read within its stated
// size and never past it. MIDI events become the bytes of one channel message, kept only if
// the instrument's entry check takes them; a time:Position gives the host's tempo and whether
// it plays. Every other atom, and any whose sizes do not fit, is passed over.

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <optional>

namespace dorva::lv2
{
    // The URIs the wrapper reads, as the host maps them.
    struct Urids
    {
        LV2_URID sequence = 0, object = 0, blank = 0, frameTime = 0, midiEvent = 0;
        LV2_URID atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0, atomString = 0;
        LV2_URID position = 0, beatsPerMinute = 0, speed = 0;
        LV2_URID sampleRate = 0, maxBlockLength = 0, nominalBlockLength = 0;
        LV2_URID stateKey = 0;

        void mapWith (const LV2_URID_Map& map, const char* stateKeyUri);
    };

    // The host's transport, kept from block to block: hosts send a position when it changes.
    struct Transport
    {
        std::optional<double> bpm;
        bool playing = false;
    };

    struct ChannelEvent
    {
        std::array<std::uint8_t, 3> bytes {};
        int size = 0;
        std::uint32_t frame = 0; // within the block
    };

    // Each event of the sequence, in its order: MIDI to takeMidi (const ChannelEvent&), a
    // position into the transport. Frames past the block land on its last frame.
    template <typename TakeMidi>
    void readEvents (const LV2_Atom_Sequence* sequence, std::uint32_t frames, const Urids& urids, Transport& transport, TakeMidi&& takeMidi) noexcept;

    // One event's parts, or false: the functions readEvents is built of, testable alone.
    bool midiOf (const LV2_Atom& body, const Urids& urids, ChannelEvent& message) noexcept;
    bool readPosition (const LV2_Atom& body, const Urids& urids, Transport& transport) noexcept;

    // An atom's size rounded up to the 8 bytes atoms are aligned to.
    constexpr std::uint32_t padded (std::uint32_t size) noexcept { return (size + 7u) & ~7u; }

    // The largest sequence the wrapper reads: far beyond any host's buffer.
    inline constexpr std::uint32_t longestSequence = 1u << 24;

    template <typename TakeMidi>
    void readEvents (const LV2_Atom_Sequence* sequence, std::uint32_t frames, const Urids& urids, Transport& transport, TakeMidi&& takeMidi) noexcept
    {
        if (sequence == nullptr || sequence->atom.type != urids.sequence || sequence->atom.size < sizeof (LV2_Atom_Sequence_Body)
            || sequence->atom.size > longestSequence)
            return;

        // Times are frames unless the sequence says otherwise; in beats they mean the block's start.
        const bool inFrames = sequence->body.unit == 0 || sequence->body.unit == urids.frameTime;
        const auto* base = reinterpret_cast<const std::uint8_t*> (&sequence->body);
        const std::uint32_t total = sequence->atom.size;
        std::uint32_t offset = sizeof (LV2_Atom_Sequence_Body);

        while (total - offset >= sizeof (LV2_Atom_Event))
        {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*> (base + offset);
            const std::uint32_t room = total - offset - static_cast<std::uint32_t> (sizeof (LV2_Atom_Event));
            if (event->body.size > room)
                return;

            ChannelEvent message;
            if (midiOf (event->body, urids, message))
            {
                const std::int64_t at = inFrames ? event->time.frames : 0;
                const std::int64_t last = frames > 0 ? static_cast<std::int64_t> (frames) - 1 : 0;
                message.frame = static_cast<std::uint32_t> (at < 0 ? 0 : (at > last ? last : at));
                takeMidi (message);
            }
            else
                readPosition (event->body, urids, transport);

            const std::uint32_t step = padded (static_cast<std::uint32_t> (sizeof (LV2_Atom_Event)) + event->body.size);
            if (step > total - offset)
                return;
            offset += step;
        }
    }
}
