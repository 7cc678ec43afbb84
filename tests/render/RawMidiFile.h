#pragma once

// Standard MIDI Files written byte by byte, for files that JUCE's MidiFile would not write:
// damaged ones, odd time divisions, chunks of unknown types.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dorva
{
    using Bytes = std::vector<std::uint8_t>;

    inline void appendBigEndian (Bytes& out, std::uint32_t value, int bytes)
    {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            out.push_back (static_cast<std::uint8_t> (value >> shift));
    }

    // A chunk of the given type; its declared length is its real one unless given.
    inline Bytes chunk (const std::string& type, const Bytes& body, long declared = -1)
    {
        Bytes out (type.begin(), type.end());
        appendBigEndian (out, static_cast<std::uint32_t> (declared < 0 ? static_cast<long> (body.size()) : declared), 4);
        out.insert (out.end(), body.begin(), body.end());
        return out;
    }

    inline Bytes header (int format, int tracks, int division)
    {
        Bytes body;
        appendBigEndian (body, static_cast<std::uint32_t> (format), 2);
        appendBigEndian (body, static_cast<std::uint32_t> (tracks), 2);
        appendBigEndian (body, static_cast<std::uint32_t> (division), 2);
        return chunk ("MThd", body);
    }

    inline Bytes joined (std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const auto& part : parts)
            out.insert (out.end(), part.begin(), part.end());
        return out;
    }

    inline bool writeBytes (const juce::File& file, const Bytes& bytes)
    {
        return file.replaceWithData (bytes.data(), bytes.size());
    }
}
