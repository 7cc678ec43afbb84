#pragma once

// Which of the instance's parameters have a change gesture open (the editor's drag of a knob, a
// cell or the pad), counted from the parameters' own gesture notifications. A program load that
// meets an open gesture writes that value inside it instead of opening a second one, which a
// host would take as a gesture begun twice and then ended while the drag goes on.

#include "Patch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace dorva
{
    class OpenGestures final : public juce::AudioProcessorParameter::Listener
    {
    public:
        bool isOpen (int index) const noexcept { return depth[static_cast<std::size_t> (index)].load() > 0; }

    private:
        void parameterValueChanged (int, float) override {}

        void parameterGestureChanged (int index, bool starting) override
        {
            if (index >= 0 && index < parameterCount)
                depth[static_cast<std::size_t> (index)].fetch_add (starting ? 1 : -1);
        }

        std::array<std::atomic<int>, parameterCount> depth {};
    };
}
