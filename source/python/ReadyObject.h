#pragma once

// The C++ object behind a Python object of one of the module's classes, refusing one whose
// __init__ never ran (Instrument.__new__(Instrument) makes such an object): its memory holds
// nothing yet, and a call on it must raise, never read it.

#include "PythonErrors.h"

#include <pybind11/pybind11.h>

#include <string>
#include <typeinfo>

namespace dorva::python
{
    template <typename Object>
    Object& readyObject (const pybind11::handle& self, const std::string& className)
    {
        if (! pybind11::isinstance<Object> (self))
            throw pybind11::type_error ("expected a dorva." + className + ", got " + typeName (self));

        auto* type = pybind11::detail::get_type_info (typeid (Object));
        auto* instance = reinterpret_cast<pybind11::detail::instance*> (self.ptr());
        auto held = instance->get_value_and_holder (type, false);

        if (! held || ! held.holder_constructed())
            throw pybind11::type_error ("this dorva." + className + " was never set up: make one with dorva." + className
                                        + "(...), not with __new__ alone");

        return *held.template value_ptr<Object>();
    }
}
