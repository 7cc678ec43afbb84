#pragma once

// The plug-in's ports, in the order of their indices: the 96 parameters first, each at the
// index of its parameter, then the events (MIDI and the host's transport), then the stereo
// output. The Turtle that describes them is written from the same table (tools/presets).

#include "Patch.h"

#include <cstdint>

namespace dorva::lv2
{
    inline constexpr std::uint32_t firstControlPort = 0;
    inline constexpr std::uint32_t eventsPort = parameterCount;
    inline constexpr std::uint32_t leftPort = parameterCount + 1;
    inline constexpr std::uint32_t rightPort = parameterCount + 2;
    inline constexpr std::uint32_t portCount = parameterCount + 3;

    inline constexpr const char* eventsSymbol = "in";
    inline constexpr const char* leftSymbol = "audio_out_1";
    inline constexpr const char* rightSymbol = "audio_out_2";

    // The UI's URI beside the plug-in's; the state's one property, as JUCE's LV2 client named
    // it, so that sessions saved with that client restore: the record in JUCE's base 64.
    inline constexpr const char* uiSuffix = ":UI";
    inline constexpr const char* stateKeySuffix = ":StateString";
}
