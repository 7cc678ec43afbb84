#include "ChannelMessage.h"
#include "MidiFileParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace dorva;

// libFuzzer's entry: every input is a MIDI file handed to dorva-render, read by the MIDI file
// reading and its tempo map alone. Besides the sanitizers' own checks: a file is either refused
// with a reason, or gives a performance within the length limit whose events are whole channel
// messages in time order, and whose tempo map runs forward at finite, positive tempos. If not,
// the run stops here.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
    constexpr double limit = 6.0 * 3600.0;

    bool holdsTogether (const Performance& performance)
    {
        if (! (performance.endSeconds >= 0.0 && performance.endSeconds <= limit) || performance.events.empty())
            return false;

        double previous = 0.0;

        for (const auto& event : performance.events)
        {
            if (! (event.seconds >= previous && event.seconds <= performance.endSeconds)
                || ! isChannelMessage (event.bytes.data(), event.size) || event.size != 1 + channelDataBytes (event.bytes[0]))
                return false;

            previous = event.seconds;
        }

        double lastChange = -1.0;

        for (const auto& change : performance.tempo.changes())
        {
            if (! (change.seconds > lastChange && std::isfinite (change.bpm) && change.bpm > 0.0))
                return false;

            lastChange = change.seconds;
        }

        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto reading = parseMidiFile (data, size, limit);

    if (reading.isValid() == ! reading.error.empty())
        __builtin_trap();

    if (reading.isValid() && ! holdsTogether (*reading.performance))
        __builtin_trap();

    return 0;
}
