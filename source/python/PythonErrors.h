#pragma once

// How the module refuses what Python gives it: an exception of the fitting type with the
// sentence the command line prints for the same value, labelled with the argument's name
// ("rate: '100' is not a sample rate in hertz (8000 to 384000)"), as a manifest's column is.

#include <pybind11/pybind11.h>

#include <string>

namespace dorva::python
{
    // The name of a value's type, for a TypeError's message.
    inline std::string typeName (const pybind11::handle& value)
    {
        return pybind11::str (value.get_type().attr ("__name__"));
    }

    // The command line's sentence, with its pointers to options turned into the module's calls
    // ("see --list": "see dorva.programs()").
    inline std::string inPythonWords (std::string why)
    {
        const std::string option = "see --list";

        if (const auto at = why.find (option); at != std::string::npos)
            why.replace (at, option.size(), "see dorva.programs()");

        return why;
    }

    // Raises ValueError with "label: why" unless why is empty.
    inline void refuseUnless (const std::string& why, const std::string& label)
    {
        if (! why.empty())
            throw pybind11::value_error (label + ": " + inPythonWords (why));
    }
}
