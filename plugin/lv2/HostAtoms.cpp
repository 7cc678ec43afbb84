#include "HostAtoms.h"

#include "ChannelMessage.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/time/time.h>

#include <cmath>
#include <cstring>

namespace dorva::lv2
{
    void Urids::mapWith (const LV2_URID_Map& map, const char* stateKeyUri)
    {
        const auto id = [&map] (const char* uri) { return map.map (map.handle, uri); };
        sequence = id (LV2_ATOM__Sequence);
        object = id (LV2_ATOM__Object);
        blank = id (LV2_ATOM__Blank);
        frameTime = id (LV2_ATOM__frameTime);
        midiEvent = id (LV2_MIDI__MidiEvent);
        atomFloat = id (LV2_ATOM__Float);
        atomDouble = id (LV2_ATOM__Double);
        atomInt = id (LV2_ATOM__Int);
        atomLong = id (LV2_ATOM__Long);
        atomString = id (LV2_ATOM__String);
        position = id (LV2_TIME__Position);
        beatsPerMinute = id (LV2_TIME__beatsPerMinute);
        speed = id (LV2_TIME__speed);
        sampleRate = id (LV2_PARAMETERS__sampleRate);
        maxBlockLength = id (LV2_BUF_SIZE__maxBlockLength);
        nominalBlockLength = id (LV2_BUF_SIZE__nominalBlockLength);
        stateKey = id (stateKeyUri);
    }

    namespace
    {
        // A number atom of any of the four types, or nothing.
        std::optional<double> numberOf (const LV2_Atom& atom, const Urids& urids) noexcept
        {
            const auto* body = reinterpret_cast<const std::uint8_t*> (&atom + 1);

            const auto read = [&] (auto value) -> std::optional<double>
            {
                if (atom.size < sizeof (value))
                    return std::nullopt;
                std::memcpy (&value, body, sizeof (value));
                return static_cast<double> (value);
            };

            if (atom.type == urids.atomFloat)
                return read (float {});
            if (atom.type == urids.atomDouble)
                return read (double {});
            if (atom.type == urids.atomInt)
                return read (std::int32_t {});
            if (atom.type == urids.atomLong)
                return read (std::int64_t {});
            return std::nullopt;
        }
    }

    bool midiOf (const LV2_Atom& body, const Urids& urids, ChannelEvent& message) noexcept
    {
        if (body.type != urids.midiEvent)
            return false;

        // Longer messages (system exclusive) are no channel message: dropped here.
        if (body.size < 1 || body.size > message.bytes.size())
            return true;

        std::memcpy (message.bytes.data(), &body + 1, body.size);
        message.size = isChannelMessage (message.bytes.data(), static_cast<int> (body.size)) ? static_cast<int> (body.size) : 0;
        return true;
    }

    bool readPosition (const LV2_Atom& body, const Urids& urids, Transport& transport) noexcept
    {
        if ((body.type != urids.object && body.type != urids.blank) || body.size < sizeof (LV2_Atom_Object_Body))
            return false;

        const auto& object = reinterpret_cast<const LV2_Atom_Object&> (body);
        if (object.body.otype != urids.position)
            return false;

        const auto* base = reinterpret_cast<const std::uint8_t*> (&object.body);
        const std::uint32_t total = body.size;
        std::uint32_t offset = sizeof (LV2_Atom_Object_Body);

        while (total - offset >= sizeof (LV2_Atom_Property_Body))
        {
            const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*> (base + offset);
            const std::uint32_t room = total - offset - static_cast<std::uint32_t> (sizeof (LV2_Atom_Property_Body));
            if (property->value.size > room)
                break;

            if (const auto number = numberOf (property->value, urids))
            {
                // A tempo that is not a number is no tempo: the last one stays.
                if (property->key == urids.beatsPerMinute && std::isfinite (*number) && *number > 0.0)
                    transport.bpm = *number;
                else if (property->key == urids.speed && std::isfinite (*number))
                    transport.playing = std::abs (*number) > 0.0;
            }

            const std::uint32_t step = padded (static_cast<std::uint32_t> (sizeof (LV2_Atom_Property_Body)) + property->value.size);
            if (step > total - offset)
                break;
            offset += step;
        }

        return true;
    }
}
