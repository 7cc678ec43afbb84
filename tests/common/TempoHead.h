#pragma once

// A host's transport as the tests play it: a play head that reports the tempo they set, or
// none at all.

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace dorva
{
    class TempoHead : public juce::AudioPlayHead
    {
    public:
        TempoHead() = default;
        explicit TempoHead (std::optional<double> tempo) : bpm (tempo) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm.has_value())
                info.setBpm (*bpm);
            info.setIsPlaying (playing);
            return info;
        }

        std::optional<double> bpm = 120.0;
        bool playing = false;
    };
}
