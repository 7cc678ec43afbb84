#pragma once

// The face's edits (FaceEdits) handed to a CLAP host: the next process call, or the host's
// flush, gives them as CLAP parameter and gesture events.

#include "FaceEdits.h"

#include <clap/events.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace dorva::clap
{
    class EditQueue : public FaceEdits
    {
    public:
        // Every queued edit as an event at sample 0, then, after an overflow, the current value
        // of every parameter. An event the host does not take is dropped.
        void drainInto (const clap_output_events_t& out, const std::array<juce::AudioParameterFloat*, parameterCount>& params) noexcept;
    };
}
