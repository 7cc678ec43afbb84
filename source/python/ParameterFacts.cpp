#include "ParameterFacts.h"

#include "FaceTexts.h"
#include "Layout.h"
#include "MotionSources.h"
#include "Parameters.h"
#include "Reactor.h"
#include "ValueText.h"

#include <memory>

namespace py = pybind11;

namespace dorva::python
{
    namespace
    {
        // One instrument whose host parameters give the texts (made on first use, with the GIL).
        Reactor& textSource()
        {
            static const auto reactor = std::make_unique<Reactor>();
            return *reactor;
        }

        // The unit the face writes after a value ("Hz", "%"): the text after the number.
        std::string unitOf (int index)
        {
            const auto text = formatValue (index, parameterMinimum (index)).toStdString();
            const auto at = text.find_first_not_of ("+-0123456789. ");
            return at == std::string::npos ? std::string() : text.substr (at);
        }

        // A section title as the face writes it, without its number ("01    GENERATOR") or
        // the matrix's size ("MATRIX   /   8 x 8").
        std::string sectionName (const juce::String& title)
        {
            auto name = title.trimCharactersAtStart ("0123456789 ");
            if (name.contains ("/"))
                name = name.upToFirstOccurrenceOf ("/", false, false);
            return name.trim().toStdString();
        }

        std::string sectionOf (int index, Language language)
        {
            const auto texts = makeFaceTexts (language);
            return sectionName (isKnobIndex (index) ? texts.sectionTitles[static_cast<std::size_t> (index / layout::knobsPerSection)]
                                                    : texts.matrixTitle);
        }

        // Parameters the engine reads in whole steps: the values they take over their range.
        std::optional<int> stepsOf (int index)
        {
            if (index == knob::interval)
                return static_cast<int> (intervalSteps) + 1;

            if (index == knob::lfoB)
                return static_cast<int> (lfoBSteps) + 1;

            return std::nullopt;
        }
    }

    py::dict parameterFacts (int index)
    {
        py::dict info;
        info["index"] = index;
        info["id"] = parameterId (index);
        info["english"] = parameterName (index, Language::english);
        info["swedish"] = parameterName (index, Language::swedish);
        info["minimum"] = parameterMinimum (index);
        info["maximum"] = parameterMaximum (index);
        info["default"] = defaultPatch()[index];
        info["unit"] = unitOf (index);
        const auto steps = stepsOf (index);
        info["steps"] = steps.has_value() ? py::object (py::int_ (*steps)) : py::none();
        info["section"] = sectionOf (index, Language::english);
        info["swedish_section"] = sectionOf (index, Language::swedish);
        return info;
    }

    std::string valueText (int index, float value)
    {
        const auto& parameter = textSource().parameter (index);
        const juce::AudioProcessorParameter& hosted = parameter;
        return hosted.getText (parameter.convertTo0to1 (value), 0).toStdString();
    }

    std::optional<float> valueFromText (int index, const std::string& text)
    {
        const auto& parameter = textSource().parameter (index);
        const juce::AudioProcessorParameter& hosted = parameter;
        const auto trimmed = juce::String::fromUTF8 (text.c_str()).trim();

        if (trimmed.isEmpty() || ! trimmed.containsAnyOf ("0123456789"))
            return std::nullopt;

        return parameter.convertFrom0to1 (hosted.getValueForText (trimmed));
    }
}
