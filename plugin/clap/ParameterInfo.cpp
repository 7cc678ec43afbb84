#include "Instance.h"

#include "ParameterSections.h"
#include "Parameters.h"

#include <clap/string-sizes.h>

#include <cmath>
#include <cstring>

namespace dorva::clap
{
    namespace
    {
        // The face's section a parameter sits in, as the host's module path: "01 GENERATOR" for
        // a knob, "KOPPLING/LFO A" for a cell of the matrix row LFO A, in Swedish as the names.
        juce::String modulePath (int index)
        {
            return sections::sectionPath (sections::sectionOf (index), Language::swedish);
        }

        void copyText (const juce::String& text, char* destination, std::size_t size)
        {
            if (size > 0)
                text.copyToUTF8 (destination, size);
        }
    }

    bool Instance::parameterInfo (std::uint32_t index, clap_param_info_t& info) const
    {
        if (index >= static_cast<std::uint32_t> (parameterCount))
            return false;

        const auto& parameter = *params[index];
        const juce::AudioProcessorParameter& hosted = parameter;
        const int i = static_cast<int> (index);

        info = {};
        info.id = index;
        info.flags = CLAP_PARAM_IS_AUTOMATABLE;
        info.cookie = nullptr;
        copyText (parameter.getName (CLAP_NAME_SIZE - 1), info.name, CLAP_NAME_SIZE);
        copyText (modulePath (i), info.module, CLAP_PATH_SIZE);
        info.min_value = parameterMinimum (i);
        info.max_value = parameterMaximum (i);
        info.default_value = parameter.convertFrom0to1 (hosted.getDefaultValue());
        return true;
    }

    bool Instance::parameterValue (clap_id id, double& value) const noexcept
    {
        if (id >= static_cast<clap_id> (parameterCount))
            return false;

        value = params[id]->get();
        return true;
    }

    // The same texts the other formats show: the parameter's own, from its normalised value.
    bool Instance::valueToText (clap_id id, double value, char* display, std::uint32_t size) const
    {
        if (id >= static_cast<clap_id> (parameterCount) || display == nullptr || size == 0 || ! std::isfinite (value))
            return false;

        const auto& parameter = *params[id];
        const juce::AudioProcessorParameter& hosted = parameter;
        copyText (hosted.getText (parameter.convertTo0to1 (static_cast<float> (value)), static_cast<int> (size) - 1), display, size);
        return true;
    }

    bool Instance::textToValue (clap_id id, const char* display, double& value) const
    {
        if (id >= static_cast<clap_id> (parameterCount) || display == nullptr)
            return false;

        constexpr std::size_t longestText = 256;
        const auto text = juce::String::fromUTF8 (display, static_cast<int> (strnlen (display, longestText))).trim();
        if (text.isEmpty())
            return false;

        const auto& parameter = *params[id];
        const juce::AudioProcessorParameter& hosted = parameter;
        value = parameter.convertFrom0to1 (hosted.getValueForText (text));
        return std::isfinite (value);
    }
}
