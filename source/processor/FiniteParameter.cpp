#include "FiniteParameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorva
{
    namespace
    {
        constexpr float noWrite = std::numeric_limits<float>::quiet_NaN();

        float proportionOf (float low, float high, float plain) noexcept { return (plain - low) / (high - low); }
    }

    FiniteParameter::FiniteParameter (const juce::ParameterID& id, const juce::String& displayName, float start, float end, float defaultValue)
        : juce::AudioParameterFloat (id, displayName, finiteRange (start, end, *this), defaultValue), writing (noWrite)
    {
    }

    // Every write of a normalised value meets here (the host's automation, the wrappers'
    // parameter changes, setValue and the host-notifying call): it becomes a plain value through
    // the range, which limits it to 0 to 1 first. The two mappings are the linear ones the range
    // has without functions.
    juce::NormalisableRange<float> FiniteParameter::finiteRange (float start, float end, const FiniteParameter& parameter)
    {
        const auto from0to1 = [&parameter] (float low, float high, float proportion) { return parameter.plainOf (low, high, proportion); };
        const auto to0to1 = [] (float low, float high, float plain) { return proportionOf (low, high, plain); };
        return { start, end, from0to1, to0to1 };
    }

    // A proportion that is not a number maps to the value the parameter has; the normalised form
    // of the plain value being written, or of the value the parameter has, maps to that value;
    // any other proportion to its point on the line.
    float FiniteParameter::plainOf (float low, float high, float proportion) const noexcept
    {
        const float current = get();

        if (! std::isfinite (proportion))
            return current;

        if (const float written = writing.load(); juce::exactlyEqual (proportionOf (low, high, written), proportion))
            return written;

        if (juce::exactlyEqual (proportionOf (low, high, current), proportion))
            return current;

        return low + (high - low) * proportion;
    }

    template <typename Write>
    void FiniteParameter::writeExactly (float plainValue, Write&& write)
    {
        if (! std::isfinite (plainValue))
            return;

        const float limited = std::clamp (plainValue, range.start, range.end);
        writing.store (limited);
        write (convertTo0to1 (limited));

        // A write of another thread's that began meanwhile keeps its own value.
        float mine = limited;
        writing.compare_exchange_strong (mine, noWrite);
    }

    void FiniteParameter::setPlainValueNotifyingHost (float plainValue)
    {
        writeExactly (plainValue, [this] (float normalised) { setValueNotifyingHost (normalised); });
    }

    void FiniteParameter::setPlainValue (float plainValue) noexcept
    {
        writeExactly (plainValue, [this] (float normalised) { static_cast<juce::AudioProcessorParameter&> (*this).setValue (normalised); });
    }
}
