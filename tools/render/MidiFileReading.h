#pragma once

// Reads a Standard MIDI File from disk into a performance (see MidiFileParser.h).

#include "Performance.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace dorva
{
    struct MidiFileReading
    {
        std::optional<Performance> performance;
        std::string error; // set when there is no performance

        bool isValid() const noexcept { return performance.has_value(); }
    };

    // Refuses a file that plays for longer than longestSeconds.
    MidiFileReading readMidiFile (const juce::File& file, double longestSeconds);
}
