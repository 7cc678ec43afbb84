// The native part of the Python module `dorva` (dorva._dorva): the instrument rendered to
// numpy arrays, one render at a time, on all cores at once, or on a cluster's workers. The
// package's own Python (dorva/__init__.py) gives these calls their signatures and reprs.

#include "ManyRenders.h"
#include "ParameterFacts.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "PythonArguments.h"
#include "PythonErrors.h"
#include "PythonInstrument.h"
#include "PythonPresets.h"
#include "ReadyObject.h"

#include <pybind11/numpy.h>

#ifndef DORVA_VERSION
    #error "the build gives the project's version"
#endif

namespace py = pybind11;
using dorva::python::Instrument;
using dorva::python::readyObject;

namespace
{
    // A view of an instrument's parameters as a mapping from id to plain value; it keeps the
    // instrument alive.
    struct Parameters
    {
        py::object owner;
    };

    Instrument& instrumentOf (const py::handle& self)
    {
        return readyObject<Instrument> (self, "Instrument");
    }

    Instrument& viewed (const py::handle& view)
    {
        return instrumentOf (readyObject<Parameters> (view, "Parameters").owner);
    }

    py::list parameterIds()
    {
        py::list ids;

        for (int index = 0; index < dorva::parameterCount; ++index)
            ids.append (dorva::parameterId (index));

        return ids;
    }

    py::array_t<float> valuesOf (const Instrument& instrument)
    {
        py::array_t<float> values (dorva::parameterCount);
        auto out = values.mutable_unchecked<1>();

        for (int index = 0; index < dorva::parameterCount; ++index)
            out (index) = instrument.parameterAt (index);

        return values;
    }

    const char* const moduleText = R"(The DORVA instrument rendered offline into numpy arrays.

An Instrument plays MIDI files, lists of notes or the demo phrase through the same
processor the plug-ins run, block by block as a host does, and returns float32 arrays of
shape (2, frames): sample for sample what dorva-render writes into a float WAV file for
the same job. render_many renders many jobs on all cores at once, render_stream gives
their results one by one as they come; on a cluster, each worker imports dorva and renders
its share with render_job (see the README's Dask example). Ctrl-C stops any render.)";
}

PYBIND11_MODULE (_dorva, module)
{
    module.doc() = moduleText;
    module.attr ("__version__") = DORVA_VERSION;

    // JUCE is started once, on the thread that imports the module, and stopped at exit.
    juce::initialiseJuce_GUI();
    py::module_::import ("atexit").attr ("register") (py::cpp_function ([] { juce::shutdownJuce_GUI(); }));

    module.def ("programs", []
    {
        namespace bank = dorva::ProgramBank;
        py::list programs;

        for (int group = 0; group < bank::groupCount; ++group)
        {
            for (int k = 0; k < bank::groupProgramCount (group); ++k)
            {
                const int index = bank::groupFirstProgram (group) + k;
                py::dict program;
                program["number"] = index + 1;
                program["name"] = bank::programName (index);
                program["english_group"] = bank::groupTitle (group, dorva::Language::english);
                program["swedish_group"] = bank::groupTitle (group, dorva::Language::swedish);
                programs.append (program);
            }
        }

        return programs;
    });

    module.def ("user_presets", &dorva::python::userPresets);

    module.def ("parameters", []
    {
        py::list all;

        for (int index = 0; index < dorva::parameterCount; ++index)
            all.append (dorva::python::parameterFacts (index));

        return all;
    });

    module.def ("value_text", [] (const py::object& key, const py::object& value)
    {
        const int index = dorva::python::parameterIndexOf (key);
        return dorva::python::valueText (index, dorva::python::settingOf (index, value).value);
    });

    module.def ("value_from_text", [] (const py::object& key, const py::object& text)
    {
        const int index = dorva::python::parameterIndexOf (key);

        if (! py::isinstance<py::str> (text))
            throw py::type_error ("text: expected str, got " + dorva::python::typeName (text));

        const auto value = dorva::python::valueFromText (index, py::cast<std::string> (text));

        if (! value.has_value())
            throw py::value_error ("text: " + std::string (py::repr (text)) + " is not a value of " + dorva::parameterId (index));

        return *value;
    });

    py::class_<Parameters> (module, "Parameters")
        .def (py::init ([] (const py::object& instrument)
        {
            instrumentOf (instrument);
            return Parameters { instrument };
        }))
        .def_property_readonly ("instrument", [] (const py::object& view) { return readyObject<Parameters> (view, "Parameters").owner; },
                                "The instrument whose parameters these are.")
        .def ("__getitem__", [] (const py::object& view, const py::object& key) { return viewed (view).parameter (key); })
        .def ("__setitem__", [] (const py::object& view, const py::object& key, const py::object& value)
        {
            viewed (view).setParameter (key, value);
        })
        .def ("__len__", [] (const py::object& view)
        {
            viewed (view);
            return dorva::parameterCount;
        })
        .def ("__iter__", [] (const py::object& view)
        {
            viewed (view);
            return parameterIds().attr ("__iter__")();
        })
        .def ("__contains__", [] (const py::object& view, const py::object& key)
        {
            viewed (view);

            // Anything that names no parameter is not in it: None, 1.5, "FOO", 96.
            try
            {
                dorva::python::parameterIndexOf (key);
                return true;
            }
            catch (const py::key_error&)
            {
                return false;
            }
            catch (const py::type_error&)
            {
                return false;
            }
        })
        .def ("keys", [] (const py::object& view)
        {
            viewed (view);
            return parameterIds();
        })
        .def ("values", [] (const py::object& view)
        {
            auto& instrument = viewed (view);
            py::list values;

            for (int index = 0; index < dorva::parameterCount; ++index)
                values.append (instrument.parameterAt (index));

            return values;
        })
        .def ("items", [] (const py::object& view)
        {
            auto& instrument = viewed (view);
            py::list items;

            for (int index = 0; index < dorva::parameterCount; ++index)
                items.append (py::make_tuple (dorva::parameterId (index), instrument.parameterAt (index)));

            return items;
        })
        .def ("update", [] (const py::object& view, const py::object& values)
        {
            auto& instrument = viewed (view);
            instrument.setParameters (dorva::python::settingsOf (values, "values"));
        })
        .def_property ("array", [] (const py::object& view) { return valuesOf (viewed (view)); },
                       [] (const py::object& view, const py::object& values)
                       {
                           auto& instrument = viewed (view);
                           instrument.setParameters (dorva::python::settingsOf (values, "array"));
                       },
                       "The 96 plain values as a numpy array (float32) in index order, a copy; setting it sets\n"
                       "them all from 96 values, every one checked first.")
        .def ("info", [] (const py::object& view, const py::object& key)
        {
            viewed (view);
            return dorva::python::parameterFacts (dorva::python::parameterIndexOf (key));
        });

    py::class_<Instrument> (module, "Instrument")
        .def (py::init<const py::object&, const py::object&>(), py::arg ("rate") = static_cast<int> (dorva::RenderJob::defaultRate),
              py::arg ("block") = dorva::RenderJob::defaultBlock)
        .def_property_readonly ("rate", [] (const py::object& self) { return instrumentOf (self).rate(); }, "The sample rate in hertz.")
        .def_property_readonly ("block", [] (const py::object& self) { return instrumentOf (self).block(); }, "The samples per block.")
        .def_property ("program", [] (const py::object& self) { return instrumentOf (self).program(); },
                       [] (const py::object& self, const py::object& number) { instrumentOf (self).setProgram (number); },
                       "The current program's number, 1 to 264 (see dorva.programs()); setting it loads the program.")
        .def_property ("state", [] (const py::object& self) { return instrumentOf (self).state(); },
                       [] (const py::object& self, const py::object& record) { instrumentOf (self).setState (record); },
                       "The state as bytes: the record the plug-ins save in a host's project (program, the 96\n"
                       "values, the language, the editor's width). Setting it restores such a record.")
        .def ("load_preset", [] (const py::object& self, const py::object& pathOrName) { instrumentOf (self).loadPreset (pathOrName); },
              py::arg ("path_or_name"))
        .def ("save_preset", [] (const py::object& self, const py::object& name, const py::object& replace)
        {
            if (! PyBool_Check (replace.ptr()))
                throw py::type_error ("replace: expected True or False, got " + dorva::python::typeName (replace));

            return instrumentOf (self).savePreset (name, replace.ptr() == Py_True);
        },
              py::arg ("name"), py::arg ("replace") = false)
        .def ("render", [] (const py::object& self, const py::object& midi, const py::object& notes, const py::object& demo,
                            const py::object& tail, const py::object& cc, const py::object& maxLength,
                            const py::object& automation, const py::object& events, const py::object& duration,
                            const py::object& frames)
        {
            if (! PyBool_Check (demo.ptr()))
                throw py::type_error ("demo: expected True or False, got " + dorva::python::typeName (demo));

            return instrumentOf (self).render (midi, notes, demo.ptr() == Py_True, tail, cc, maxLength, automation, events,
                                               duration, frames);
        },
              py::arg ("midi") = py::none(), py::arg ("notes") = py::none(), py::arg ("demo") = false,
              py::arg ("tail") = py::none(), py::arg ("cc") = py::none(), py::arg ("max_length") = py::none(),
              py::arg ("automation") = py::none(), py::arg ("events") = py::none(), py::arg ("duration") = py::none(),
              py::arg ("frames") = py::none())
        .def ("snapshot", [] (const py::object& self, const py::object& width, const py::object& english, const py::object& demo)
        {
            for (const auto& [flag, name] : { std::pair { english, "english" }, std::pair { demo, "demo" } })
                if (! PyBool_Check (flag.ptr()))
                    throw py::type_error (std::string (name) + ": expected True or False, got " + dorva::python::typeName (flag));

            return instrumentOf (self).snapshot (width, english.ptr() == Py_True, demo.ptr() == Py_True);
        },
              py::arg ("width") = py::none(), py::arg ("english") = false, py::arg ("demo") = false)
        .def ("_pickled", [] (const py::object& self) { return instrumentOf (self).pickled(); })
        .def ("_restore", [] (const py::object& self, const py::object& pickled)
        {
            if (! py::isinstance<py::tuple> (pickled))
                throw py::type_error ("not a pickled dorva.Instrument");

            instrumentOf (self).assign (Instrument::unpickled (py::reinterpret_borrow<py::tuple> (pickled)));
        });

    module.def ("render_many", &dorva::python::renderMany, py::arg ("jobs"), py::arg ("workers") = py::none(),
                py::arg ("progress") = py::none());

    module.def ("render_job", &dorva::python::renderJob, py::arg ("job"), py::arg ("check") = py::none());

    py::class_<dorva::python::RenderStream> (module, "RenderStream")
        .def (py::init ([] (const py::object& jobs, const py::object& workers, const py::object& ordered)
        {
            if (! PyBool_Check (ordered.ptr()))
                throw py::type_error ("ordered: expected True or False, got " + dorva::python::typeName (ordered));

            return std::make_unique<dorva::python::RenderStream> (jobs, workers, ordered.ptr() == Py_True);
        }),
              py::arg ("jobs"), py::arg ("workers") = py::none(), py::arg ("ordered") = true)
        .def ("__iter__", [] (const py::object& self) { return self; })
        .def ("__next__", [] (const py::object& self) { return readyObject<dorva::python::RenderStream> (self, "RenderStream").next(); })
        .def ("close", [] (const py::object& self) { readyObject<dorva::python::RenderStream> (self, "RenderStream").close(); });
}
