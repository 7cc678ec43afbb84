#pragma once

// Python's arguments of time, turned into the render library's records: parameter curves,
// controls beside a note list, and an exact length. They go into a render beside what
// PythonArguments reads, with the same checks as the command line's --automation,
// --duration and --frames.
//
//   automation={parameter: curve}: a curve is a list of breakpoints [(seconds, value), ...],
//     a 1-D array of one value a frame, or (array, frames) of one value every that many
//     frames; a parameter is named as params names it.
//   events=[(seconds, "pitch_bend", -1..1), (seconds, "mod_wheel", 0..1),
//     (seconds, "cc", controller, 0..127), ...], beside notes only.
//   duration=seconds or frames=count: exactly that long.

#include "NoteList.h"
#include "Performance.h"
#include "RenderJob.h"

#include <pybind11/pybind11.h>

#include <vector>

namespace dorva::python
{
    struct TimedArguments
    {
        pybind11::object automation = pybind11::none();
        pybind11::object events = pybind11::none();
        pybind11::object duration = pybind11::none();
        pybind11::object frames = pybind11::none();

        bool hasEvents() const { return ! events.is_none(); }
    };

    // Reads the curves and the length into the job, and checks that its values go together.
    void readTimedArguments (RenderJob& job, const TimedArguments& timed);

    // The controls of events=.
    std::vector<PlayedControl> controlsOf (const pybind11::handle& events);

    // What a render plays when events= is given: the notes with the events beside them.
    Performance performanceWithEvents (const pybind11::handle& midi, const pybind11::handle& notes, bool demo,
                                       const pybind11::handle& events, const RenderJob& job);
}
