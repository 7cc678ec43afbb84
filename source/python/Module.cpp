// The Python module `dorva`: the instrument rendered to numpy arrays, one render at a time,
// on all cores at once, or on a cluster's workers, each of which imports the module.

#include "ManyRenders.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "PythonArguments.h"
#include "PythonInstrument.h"

#include <pybind11/eval.h>

namespace py = pybind11;
using dorva::python::Instrument;

namespace
{
    // A view of an instrument's parameters as a mapping from id to plain value; it keeps the
    // instrument alive.
    struct Parameters
    {
        py::object owner;
        Instrument* instrument;
    };

    py::dict parameterInfo (int index)
    {
        py::dict info;
        info["index"] = index;
        info["id"] = dorva::parameterId (index);
        info["english"] = dorva::parameterName (index, dorva::Language::english);
        info["swedish"] = dorva::parameterName (index, dorva::Language::swedish);
        info["minimum"] = dorva::parameterMinimum (index);
        info["maximum"] = dorva::parameterMaximum (index);
        info["default"] = dorva::defaultPatch()[index];
        return info;
    }

    py::list parameterIds()
    {
        py::list ids;

        for (int index = 0; index < dorva::parameterCount; ++index)
            ids.append (dorva::parameterId (index));

        return ids;
    }

    const char* const moduleText = R"(The DORVA instrument rendered offline into numpy arrays.

An Instrument plays MIDI files, lists of notes or the demo phrase through the same
processor the plug-ins run, block by block as a host does, and returns float32 arrays of
shape (2, frames): sample for sample what dorva-render writes into a float WAV file for
the same job. render_many renders many jobs on all cores at once; on a cluster, each
worker imports dorva and renders its share (see the README's Dask example).)";
}

PYBIND11_MODULE (dorva, module)
{
    module.doc() = moduleText;

    // JUCE is started once, on the thread that imports the module, and stopped at exit.
    juce::initialiseJuce_GUI();
    py::module_::import ("atexit").attr ("register") (py::cpp_function ([] { juce::shutdownJuce_GUI(); }));

    module.def (
        "programs",
        []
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
        },
        "The 264 programs in order, each a dict: number (as Instrument.program takes it), name (as\n"
        "the face and dorva-render --list show it, the same in both languages), and the menu group\n"
        "it belongs to in English and Swedish (english_group, swedish_group).");

    module.def (
        "parameters",
        []
        {
            py::list all;

            for (int index = 0; index < dorva::parameterCount; ++index)
                all.append (parameterInfo (index));

            return all;
        },
        "The 96 parameters, each a dict: index, id (\"r12\"), english and swedish display names,\n"
        "minimum, maximum and default plain values.");

    py::class_<Parameters> (module, "Parameters",
                            "An instrument's parameters as a mapping: a parameter is named by its index (0 to 95),\n"
                            "its id (\"r12\") or its English or Swedish name (\"CUTOFF\", \"FILTER\"); values are\n"
                            "plain values in the parameter's range (knobs 0 to 1, matrix depths -1 to 1).")
        .def (
            "__getitem__", [] (const Parameters& view, const py::object& key) { return view.instrument->parameter (key); },
            py::arg ("key"))
        .def (
            "__setitem__",
            [] (Parameters& view, const py::object& key, const py::object& value) { view.instrument->setParameter (key, value); },
            py::arg ("key"), py::arg ("value"))
        .def ("__len__", [] (const Parameters&) { return dorva::parameterCount; })
        .def ("__iter__", [] (const Parameters&) { return parameterIds().attr ("__iter__")(); })
        .def ("__contains__",
              [] (const Parameters&, const py::object& key)
              {
                  try
                  {
                      dorva::python::parameterIndexOf (key);
                      return true;
                  }
                  catch (const py::key_error&)
                  {
                      return false;
                  }
              },
              py::arg ("key"))
        .def ("keys", [] (const Parameters&) { return parameterIds(); }, "The ids r0 to r95.")
        .def (
            "values",
            [] (const Parameters& view)
            {
                py::list values;

                for (int index = 0; index < dorva::parameterCount; ++index)
                    values.append (view.instrument->parameter (py::int_ (index)));

                return values;
            },
            "The 96 plain values, in index order.")
        .def (
            "items",
            [] (const Parameters& view)
            {
                py::list items;

                for (int index = 0; index < dorva::parameterCount; ++index)
                    items.append (py::make_tuple (dorva::parameterId (index), view.instrument->parameter (py::int_ (index))));

                return items;
            },
            "(id, value) for each parameter.")
        .def (
            "update",
            [] (Parameters& view, const py::dict& values)
            {
                for (const auto& [key, value] : values)
                    view.instrument->setParameter (py::reinterpret_borrow<py::object> (key), py::reinterpret_borrow<py::object> (value));
            },
            py::arg ("values"), "Sets several parameters from a dict {parameter: value}, in its order.")
        .def (
            "info", [] (const Parameters&, const py::object& key) { return parameterInfo (dorva::python::parameterIndexOf (key)); },
            py::arg ("key"), "The parameter's index, id, names, range and default, as dorva.parameters() gives them.");

    py::class_<Instrument> (module, "Instrument",
                            "One instrument at a sample rate and block size, as a plug-in instance in a host.\n\n"
                            "Its program, parameters and state are read and written as a host does. Each render\n"
                            "plays a fresh copy of the instrument restored from its state, so the same render\n"
                            "gives the same samples every time; renders release the GIL.")
        .def (py::init<const py::object&, const py::object&>(), py::arg ("rate") = static_cast<int> (dorva::RenderJob::defaultRate),
              py::arg ("block") = dorva::RenderJob::defaultBlock,
              "rate: the sample rate in hertz, 8000 to 384000; block: samples per block, 1 to 65536.")
        .def_property_readonly ("rate", &Instrument::rate, "The sample rate in hertz.")
        .def_property_readonly ("block", &Instrument::block, "The samples per block.")
        .def_property ("program", &Instrument::program, &Instrument::setProgram,
                       "The current program's number, 1 to 264 (see dorva.programs()); setting it loads the program.")
        .def_property_readonly (
            "params", [] (py::object self) { return Parameters { self, &py::cast<Instrument&> (self) }; },
            "The parameters (see dorva.Parameters).")
        .def_property ("state", &Instrument::state, &Instrument::setState,
                       "The state as bytes: the record the plug-ins save in a host's project (program, the 96\n"
                       "values, the language, the editor's width). Setting it restores such a record.")
        .def ("render", &Instrument::render, py::kw_only(), py::arg ("midi") = py::none(), py::arg ("notes") = py::none(),
              py::arg ("demo") = false, py::arg ("tail") = py::none(), py::arg ("cc") = py::none(),
              py::arg ("max_length") = py::none(), py::arg ("automation") = py::none(), py::arg ("events") = py::none(),
              py::arg ("duration") = py::none(), py::arg ("frames") = py::none(),
              "Renders one of: midi, a Standard MIDI File (a path, or its bytes); notes, a list of\n"
              "(start_s, length_s, note, velocity); demo=True, the built-in phrase of five bars.\n\n"
              "tail: seconds rendered after the last event (0 to 140); by default until both channels\n"
              "stay below -90 dBFS for half a second. cc: {controller: parameter}, the MIDI file's (or\n"
              "the events') control changes of the controller (0 to 119) play the parameter at their\n"
              "sample. max_length: refuse a performance longer than this many seconds (six hours by\n"
              "default).\n\n"
              "automation: {parameter: curve}, each parameter moving over the render in plain values:\n"
              "[(seconds, value), ...] breakpoints with straight lines between them (set every 32\n"
              "samples along a ramp), a 1-D array of one value a frame, or (array, frames) of one value\n"
              "every that many frames; as dorva-render --automation plays a file of the same points.\n"
              "events: beside notes, [(seconds, \"pitch_bend\", -1..1), (seconds, \"mod_wheel\", 0..1),\n"
              "(seconds, \"cc\", controller, 0..127), ...]. duration (seconds) or frames: render exactly\n"
              "that many frames, whatever the notes (instead of tail).\n\n"
              "Returns a float32 array of shape (2, frames), left and right, the samples dorva-render\n"
              "writes into a float WAV file for the same job.")
        .def ("snapshot", &Instrument::snapshot, py::kw_only(), py::arg ("width") = py::none(), py::arg ("english") = false,
              py::arg ("demo") = false,
              "The editor's face for the instrument as it stands, as dorva-render --snapshot paints it:\n"
              "a uint8 array (height, width, 4) of red, green, blue and alpha. width: 795 to 2120\n"
              "pixels (else the state's, 1060 by default); english: in English (else in the language\n"
              "of the state); demo: the scope showing the end of the demo phrase (else flat).")
        .def (py::pickle ([] (const Instrument& instrument) { return instrument.pickled(); },
                          [] (const py::tuple& pickled) { return Instrument::unpickled (pickled); }));

    module.def ("render_many", &dorva::python::renderMany, py::arg ("jobs"), py::arg ("workers") = py::none(),
                "Renders many jobs at once on several threads (workers, 1 to 256; by default one per\n"
                "core), each job with an instrument of its own, and returns the arrays in job order.\n\n"
                "A job is a dict: \"instrument\" (an Instrument to start from) or \"rate\" and \"block\";\n"
                "then \"state\", \"program\" and \"params\" ({parameter: value}), applied in that order;\n"
                "then what Instrument.render takes: \"midi\", \"notes\" or \"demo\", and \"tail\", \"cc\",\n"
                "\"max_length\", \"automation\", \"events\", \"duration\", \"frames\". Every job is checked\n"
                "before any is rendered.");

    // A function of Python's own, so that Dask (or any pickle) sends it to workers by name.
    py::exec (R"(
def render_job(job):
    """Renders one job, as render_many takes it, on the calling thread: what a cluster's worker runs."""
    return render_many([job], workers=1)[0]
)",
              module.attr ("__dict__"));
}
