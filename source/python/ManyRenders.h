#pragma once

// dorva.render_many: many renders on several threads at once, each job with an instrument of
// its own, the results in the order of the jobs. Every job is read and checked first, with
// the GIL held; then the renders run without it.

#include <pybind11/pybind11.h>

namespace dorva::python
{
    // A job is a dict: "instrument" (an Instrument whose rate, block and state it starts from)
    // or "rate" and "block"; then "state", "program" and "params" ({parameter: value}) in that
    // order; then what render() takes: "midi", "notes" or "demo", and "tail", "cc",
    // "max_length", "automation", "events", "duration", "frames". Returns the list of arrays.
    pybind11::list renderMany (const pybind11::object& jobs, const pybind11::object& workers);
}
