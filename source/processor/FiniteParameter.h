#pragma once

// The host parameter of every knob and matrix cell: the framework's float parameter, except
// that a normalised value that is not a number leaves it at the value it had. The framework's
// limiting lets NaN through (limiting NaN gives NaN), and a parameter holding it would reach
// the engine, the editor and the saved state. An infinite normalised value is limited to an
// end of the range before it gets here, like any other value outside 0 to 1.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace dorva
{
    class FiniteParameter : public juce::AudioParameterFloat
    {
    public:
        // The same identifier, name, linear range and default as a plain float parameter.
        FiniteParameter (const juce::ParameterID& id, const juce::String& displayName, float start, float end, float defaultValue)
            : juce::AudioParameterFloat (id, displayName, finiteRange (start, end, *this), defaultValue)
        {
        }

    private:
        // Every write of a normalised value meets here (the host's automation, the wrappers'
        // parameter changes, setValue and the host-notifying call): it becomes a plain value
        // through the range, which limits it to 0 to 1 first. The two mappings are the linear
        // ones the range has without functions; a proportion that is not a number (which the
        // limiting lets through) maps to the value the parameter has.
        static juce::NormalisableRange<float> finiteRange (float start, float end, const FiniteParameter& parameter)
        {
            const auto from0to1 = [&parameter] (float low, float high, float proportion)
            {
                return std::isfinite (proportion) ? low + (high - low) * proportion : parameter.get();
            };
            const auto to0to1 = [] (float low, float high, float plain) { return (plain - low) / (high - low); };
            return { start, end, from0to1, to0to1 };
        }
    };
}
