#include "PythonAutomation.h"

#include "JobFields.h"
#include "PythonArguments.h"
#include "PythonErrors.h"

#include <pybind11/numpy.h>

#include "RenderLimits.h"

#include <algorithm>
#include <cmath>

namespace py = pybind11;

namespace dorva::python
{
    namespace
    {
        // A number by the module's one rule (PythonArguments.h).
        double realOf (const py::handle& value, const std::string& label)
        {
            return realNumber (value, label);
        }

        std::vector<Breakpoint> breakpointsOf (const py::handle& curve, const std::string& label)
        {
            if (py::isinstance<py::str> (curve) || ! py::isinstance<py::sequence> (curve))
                throw py::type_error (label + ": expected [(seconds, value), ...], an array, or (array, frames), got "
                                      + typeName (curve));

            std::vector<Breakpoint> points;

            for (const auto& item : py::reinterpret_borrow<py::sequence> (curve))
            {
                if (py::isinstance<py::str> (item) || ! py::isinstance<py::sequence> (item) || py::len (item) != 2)
                    throw py::type_error (label + ": a breakpoint is (seconds, value), not " + std::string (py::repr (item)));

                const auto pair = py::reinterpret_borrow<py::sequence> (item);
                points.push_back ({ realOf (pair[0], label), static_cast<float> (realOf (pair[1], label)) });
            }

            return points;
        }

        // One value every framesPerValue frames; only the frames where the value changes are kept.
        std::vector<FrameStep> stepsOf (const py::handle& values, std::int64_t framesPerValue, const std::string& label)
        {
            const auto array = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure (values);

            if (py::isinstance<py::array> (values) && py::str (values.attr ("dtype").attr ("kind")).equal (py::str ("b")))
                throw py::type_error (label + ": expected an array of numbers, got one of bools");

            if (! array || array.ndim() != 1)
                throw py::type_error (label + ": expected a 1-D array of numbers");

            std::vector<FrameStep> steps;
            const auto view = array.unchecked<1>();

            for (py::ssize_t i = 0; i < view.shape (0); ++i)
                if (steps.empty() || ! juce::exactlyEqual (steps.back().value, view (i)))
                    steps.push_back ({ static_cast<std::int64_t> (i) * framesPerValue, view (i) });

            return steps;
        }

        ParameterCurve curveOf (int parameter, const py::handle& curve)
        {
            const std::string label = "automation: parameter " + std::to_string (parameter);
            ParameterCurve read;
            read.parameter = parameter;

            if (py::isinstance<py::array> (curve))
            {
                read.steps = stepsOf (curve, 1, label);
            }
            else if (py::isinstance<py::tuple> (curve) && py::len (curve) == 2 && py::isinstance<py::array> (curve[py::int_ (0)]))
            {
                const py::object frames = curve[py::int_ (1)];
                const auto count = wholeNumber (frames, label + ": (array, frames) takes a whole number of frames");

                if (count < 1 || count > RenderLimits::largestBlock)
                    throw py::value_error (label + ": " + std::to_string (count) + " is not a number of frames a value (1 to "
                                           + std::to_string (RenderLimits::largestBlock) + ")");

                read.steps = stepsOf (curve[py::int_ (0)], count, label);
            }
            else
            {
                read.breakpoints = breakpointsOf (curve, label);
            }

            refuseUnless (whyCurveRefused (read), "automation");
            return read;
        }

        ControlKind kindOf (const std::string& name, const std::string& label)
        {
            if (name == "pitch_bend")
                return ControlKind::pitchBend;

            if (name == "mod_wheel")
                return ControlKind::modulationWheel;

            if (name == "cc")
                return ControlKind::controller;

            throw py::value_error (label + ": '" + name + "' is not an event (pitch_bend, mod_wheel or cc)");
        }
    }

    void readTimedArguments (RenderJob& job, const TimedArguments& timed)
    {
        if (! timed.duration.is_none())
            refuseUnless (JobFields::readDuration (job, numberText (timed.duration, "duration")), "duration");

        if (! timed.frames.is_none())
            refuseUnless (JobFields::readFrames (job, numberText (timed.frames, "frames")), "frames");

        if (! timed.automation.is_none())
        {
            if (! py::isinstance<py::dict> (timed.automation))
                throw py::type_error ("automation: expected a dict {parameter: curve}, got " + typeName (timed.automation));

            for (const auto& [key, curve] : py::reinterpret_borrow<py::dict> (timed.automation))
                job.curves.push_back (curveOf (parameterIndexOf (key), curve));
        }

        if (const auto why = JobFields::whyNotCoherent (job); ! why.empty())
            throw py::value_error (why);
    }

    std::vector<PlayedControl> controlsOf (const py::handle& events)
    {
        if (py::isinstance<py::str> (events) || ! py::isinstance<py::sequence> (events))
            throw py::type_error ("events: expected a list of (seconds, kind, ...), got " + typeName (events));

        std::vector<PlayedControl> controls;
        const auto list = py::reinterpret_borrow<py::sequence> (events);

        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const py::object item = list[i];
            const std::string label = "events: event " + std::to_string (i);

            if (py::isinstance<py::str> (item) || ! py::isinstance<py::sequence> (item) || py::len (item) < 3
                || ! py::isinstance<py::str> (item[py::int_ (1)]))
                throw py::type_error (label + " is not (seconds, kind, ...): " + std::string (py::repr (item)));

            const auto fields = py::reinterpret_borrow<py::sequence> (item);
            PlayedControl control;
            control.seconds = realOf (fields[0], label);
            control.kind = kindOf (py::cast<std::string> (fields[1]), label);
            const std::size_t wanted = control.kind == ControlKind::controller ? 4 : 3;

            if (fields.size() != wanted)
                throw py::type_error (label + " is not "
                                      + (wanted == 4 ? "(seconds, \"cc\", controller, value)" : "(seconds, kind, value)") + ": "
                                      + std::string (py::repr (item)));

            if (control.kind == ControlKind::controller)
            {
                const auto number = wholeNumber (fields[2], label + ": the controller");
                control.controller = static_cast<int> (std::clamp<std::int64_t> (number, -1, 1000000)); // the library refuses beyond 119
            }

            control.value = realOf (fields[wanted - 1], label);
            controls.push_back (control);
        }

        return controls;
    }
}

namespace dorva::python
{
    Performance performanceWithEvents (const py::handle& midi, const py::handle& notes, bool demo, const py::handle& events,
                                       const RenderJob& job)
    {
        if (notes.is_none() || ! midi.is_none() || demo)
            throw py::type_error ("events: only beside notes (a MIDI file plays its own events)");

        Performance performance;
        refuseUnless (performanceFromNotes (playedNotesOf (notes), controlsOf (events),
                                            job.maxLength.value_or (RenderLimits::defaultMaxLength), performance),
                      "notes");
        return performance;
    }
}
