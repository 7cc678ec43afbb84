#pragma once

// What the module tells of each parameter beside its value: the table's index, id, names,
// range and default, and what a host and the face show of it: the value as text (the host
// parameter's own text, both ways), its unit, how many values a stepped parameter takes, and
// the section of the face it sits in.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace dorva::python
{
    // The dict dorva.parameters() gives for one parameter.
    pybind11::dict parameterFacts (int index);

    // The host's text for a plain value ("440 Hz"), and the plain value of such a text.
    std::string valueText (int index, float value);
    std::optional<float> valueFromText (int index, const std::string& text);
}
