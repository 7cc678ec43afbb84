#pragma once

// Reads a Standard MIDI File of format 0 or 1 into a performance: every track merged into one
// time line, the times in seconds through the file's tempo map (or its SMPTE time base).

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

    MidiFileReading readMidiFile (const juce::File& file);
}
