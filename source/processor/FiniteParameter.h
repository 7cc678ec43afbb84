#pragma once

// The host parameter of every knob and matrix cell: the framework's float parameter, with two
// rules of its own.
// - A normalised value that is not a number leaves it at the value it had. The framework's
//   limiting lets NaN through (limiting NaN gives NaN), and a parameter holding it would reach
//   the engine, the editor and the saved state. An infinite normalised value is limited to an
//   end of the range before it gets here, like any other value outside 0 to 1.
// - A plain value is taken as it is. The normalised form of a depth, (v + 1) / 2 in single
//   precision, has fewer digits than the depth near 0, so a depth written through it would come
//   back rounded; a plain write keeps the value bit for bit, and the host and the listeners are
//   still told its normalised value. A host that sends that normalised value back (as a VST3
//   host echoes what it was told) leaves the plain value as it is.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace dorva
{
    class FiniteParameter : public juce::AudioParameterFloat
    {
    public:
        // The same identifier, name, linear range and default as a plain float parameter.
        FiniteParameter (const juce::ParameterID& id, const juce::String& displayName, float start, float end, float defaultValue);

        // The value limited to the range, exactly, and the host and the listeners told, as by
        // setValueNotifyingHost. A value that is not a finite number changes nothing and is told
        // to nobody. Any thread.
        void setPlainValueNotifyingHost (float plainValue);

        // The same as the host's own change: nobody is told, as by setValue. Any thread, the audio
        // thread too: nothing is allocated or locked.
        void setPlainValue (float plainValue) noexcept;

    private:
        // The plain value a write under way stands for, NaN between writes: the one place where
        // the normalised value it passes through becomes that plain value again.
        std::atomic<float> writing;

        template <typename Write>
        void writeExactly (float plainValue, Write&& write);

        static juce::NormalisableRange<float> finiteRange (float start, float end, const FiniteParameter& parameter);
        float plainOf (float low, float high, float proportion) const noexcept;
    };
}
