#pragma once

// The user's presets in the module: dorva.user_presets(), Instrument.load_preset and
// Instrument.save_preset, on the preset files every format of the instrument shares.

#include <pybind11/pybind11.h>

namespace dorva::python
{
    // The names of the user's presets, sorted as the face's menu sorts them.
    pybind11::list userPresets();
}
