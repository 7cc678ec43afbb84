#include "PythonPresets.h"

#include "PresetFolder.h"
#include "PresetName.h"
#include "PythonArguments.h"
#include "PythonErrors.h"
#include "PythonInstrument.h"

namespace py = pybind11;

namespace dorva::python
{
    py::list userPresets()
    {
        py::list names;

        for (const auto& name : presets::listPresets (presets::userFolder()))
            names.append (py::str (name));

        return names;
    }

    void Instrument::loadPreset (const py::object& pathOrName)
    {
        const bool pathLike = py::isinstance (pathOrName, py::module_::import ("os").attr ("PathLike"));

        if (! pathLike && ! py::isinstance<py::str> (pathOrName))
            throw py::type_error ("preset: expected a path or a preset's name, got " + typeName (pathOrName));

        const std::string text = pathText (pathOrName, "preset");
        const bool isPath = pathLike || text.find ('/') != std::string::npos || text.ends_with (presets::fileSuffix);
        const auto reading = isPath ? presets::readPresetFile (text) : presets::readPreset (presets::userFolder(), text);

        if (! reading.preset.has_value())
            throw py::value_error ("preset: " + (isPath ? reading.error : "no user preset '" + text + "': " + reading.error));

        // A preset sets every parameter: the program and settings before it are gone, and the
        // instrument is from now on the state the preset leaves it in.
        reactor->applyUserPreset (*reading.preset);
        juce::MemoryBlock record;
        reactor->getStateInformation (record);
        saved = std::move (record);
        job.program.reset();
        job.settings.clear();
    }

    std::string Instrument::savePreset (const py::object& name, bool replace)
    {
        if (! py::isinstance<py::str> (name))
            throw py::type_error ("name: expected a str, got " + typeName (name));

        const std::string text = name.cast<std::string>();
        const auto result = reactor->saveUserPreset (text, replace);

        if (result.outcome == presets::Outcome::exists)
        {
            PyErr_SetString (PyExc_FileExistsError, ("name: a preset '" + text + "' exists (replace=True replaces it)").c_str());
            throw py::error_already_set();
        }

        refuseUnless (result.error, "name");
        return presets::presetPath (presets::userFolder(), text);
    }
}
