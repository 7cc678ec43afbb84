#include "PythonArguments.h"

#include "DemoPhrase.h"
#include "JobFields.h"
#include "MidiFileParser.h"
#include "MidiFileReading.h"
#include "NoteList.h"
#include "Parameters.h"
#include "PythonErrors.h"
#include "RenderLimits.h"
#include "SequencePerformance.h"

#include <cmath>
#include <memory>

namespace py = pybind11;

namespace dorva::python
{
    namespace
    {
        // Python's own text of a number (an int, a float, numpy's numbers): repr() gives a
        // float back exactly, so the library's reader sees the very value given.
        std::string textOf (const py::handle& number)
        {
            if (isWholeNumber (number))
                return wholeNumberText (number);

            if (PyBool_Check (number.ptr()) || ! (PyFloat_Check (number.ptr()) || py::hasattr (number, "__float__")))
                throw py::type_error ("expected a number, got " + typeName (number));

            return py::repr (py::float_ (py::reinterpret_borrow<py::object> (number)));
        }

        void readNumber (RenderJob& job, const py::handle& value, const char* label,
                         std::string (*read) (RenderJob&, const std::string&))
        {
            if (! value.is_none())
                refuseUnless (read (job, textOf (value)), label);
        }

        int wholeNumber (const py::handle& value, const std::string& what)
        {
            const double number = py::cast<double> (py::float_ (py::reinterpret_borrow<py::object> (value)));

            if (! std::isfinite (number) || ! juce::exactlyEqual (std::floor (number), number) || std::fabs (number) > 1.0e9)
                throw py::value_error (what + " " + std::string (py::repr (value)) + " is not a whole number");

            return static_cast<int> (number);
        }

        std::vector<PlayedNote> notesOf (const py::handle& notes)
        {
            if (py::isinstance<py::str> (notes) || ! py::isinstance<py::sequence> (notes))
                throw py::type_error ("notes: expected a list of (start_s, length_s, note, velocity), got " + typeName (notes));

            std::vector<PlayedNote> played;
            const auto list = py::reinterpret_borrow<py::sequence> (notes);
            played.reserve (list.size());

            for (std::size_t i = 0; i < list.size(); ++i)
            {
                const py::object item = list[i];
                const auto place = "notes: note " + std::to_string (i);

                if (py::isinstance<py::str> (item) || ! py::isinstance<py::sequence> (item) || py::len (item) != 4)
                    throw py::type_error (place + " is not (start_s, length_s, note, velocity): " + std::string (py::repr (item)));

                const auto fields = py::reinterpret_borrow<py::sequence> (item);

                for (std::size_t f = 0; f < 4; ++f)
                    if (! py::isinstance<py::int_> (fields[f]) && ! py::isinstance<py::float_> (fields[f])
                        && ! py::hasattr (fields[f], "__float__"))
                        throw py::type_error (place + ": " + std::string (py::repr (fields[f])) + " is not a number");

                PlayedNote note;
                note.start = py::cast<double> (py::float_ (fields[0]));
                note.length = py::cast<double> (py::float_ (fields[1]));
                note.note = wholeNumber (fields[2], place + ": the note number");
                note.velocity = wholeNumber (fields[3], place + ": the velocity");
                played.push_back (note);
            }

            return played;
        }
    }

    std::vector<PlayedNote> playedNotesOf (const py::handle& notes)
    {
        return notesOf (notes);
    }

    std::optional<juce::MemoryBlock> bytesOf (const py::handle& value)
    {
        if (! PyObject_CheckBuffer (value.ptr()) || py::isinstance<py::str> (value))
            return std::nullopt;

        // The bytes as one run: a view with strides (a slice of a memoryview) is refused
        // rather than read past its ends.
        Py_buffer view {};

        if (PyObject_GetBuffer (value.ptr(), &view, PyBUF_SIMPLE) != 0)
        {
            PyErr_Clear();
            throw py::type_error ("expected bytes in one contiguous run, got a " + typeName (value) + " that has none");
        }

        const std::unique_ptr<Py_buffer, void (*) (Py_buffer*)> release (&view, PyBuffer_Release);
        return juce::MemoryBlock (view.buf, static_cast<std::size_t> (view.len));
    }

    int parameterIndexOf (const py::handle& key)
    {
        if (! isWholeNumber (key) && ! py::isinstance<py::str> (key))
            throw py::type_error ("a parameter is named by its index (int) or by its id or name (str), not by "
                                  + typeName (key));

        const std::string text = py::isinstance<py::str> (key) ? py::cast<std::string> (key) : wholeNumberText (key);
        int index = 0;
        const auto why = JobFields::readParameterIndex (text, index);

        if (why.empty())
            return index;

        if (py::isinstance<py::str> (key))
            if (const int named = parameterIndexNamed (text); named >= 0)
                return named;

        // An index that is out of range is told so; anything else names no parameter.
        if (! py::isinstance<py::str> (key) || why.find ("out of range") != std::string::npos)
            throw py::key_error (why);

        throw py::key_error ("'" + text + "' is not a parameter index, id (r0 to r" + std::to_string (parameterCount - 1)
                             + ") or English or Swedish name");
    }

    ParameterSetting settingOf (int index, const py::handle& value)
    {
        RenderJob job;
        refuseUnless (JobFields::readSetting (job, std::to_string (index) + "=" + textOf (value)), "params");
        const auto setting = job.settings.front();
        refuseUnless (JobFields::whyOutOfRange (setting), "params");
        return setting;
    }

    void readRate (RenderJob& job, const py::handle& rate) { readNumber (job, rate, "rate", JobFields::readRate); }
    void readBlock (RenderJob& job, const py::handle& block) { readNumber (job, block, "block", JobFields::readBlock); }
    void readTail (RenderJob& job, const py::handle& tail) { readNumber (job, tail, "tail", JobFields::readTail); }

    void readMaxLength (RenderJob& job, const py::handle& seconds)
    {
        readNumber (job, seconds, "max_length", JobFields::readMaxLength);
    }

    void readControllers (RenderJob& job, const py::handle& mappings)
    {
        if (mappings.is_none())
            return;

        if (! py::isinstance<py::dict> (mappings))
            throw py::type_error ("cc: expected a dict {controller: parameter}, got " + typeName (mappings));

        for (const auto& [controller, parameter] : py::reinterpret_borrow<py::dict> (mappings))
        {
            if (! isWholeNumber (controller))
                throw py::type_error ("cc: a controller is a number (int), not " + typeName (controller));

            const int index = parameterIndexOf (parameter);
            refuseUnless (JobFields::readController (job, wholeNumberText (controller) + "=" + std::to_string (index)),
                          "cc");
        }
    }

    Performance performanceOf (const py::handle& midi, const py::handle& notes, bool demo, const RenderJob& job)
    {
        const int given = (midi.is_none() ? 0 : 1) + (notes.is_none() ? 0 : 1) + (demo ? 1 : 0);

        if (given != 1)
            throw py::type_error ("give one of midi (a path or the bytes of a MIDI file), notes or demo=True");

        const double longest = job.maxLength.value_or (RenderLimits::defaultMaxLength);

        if (demo)
            return performanceFromSequence (demoPhrase());

        if (! notes.is_none())
        {
            Performance performance;
            refuseUnless (performanceFromNotes (notesOf (notes), longest, performance), "notes");
            return performance;
        }

        if (const auto bytes = bytesOf (midi))
        {
            auto reading = parseMidiFile (static_cast<const std::uint8_t*> (bytes->getData()), bytes->getSize(), longest);

            if (! reading.isValid())
                throw py::value_error ("cannot read the MIDI data: " + reading.error);

            return std::move (*reading.performance);
        }

        if (! py::isinstance<py::str> (midi) && ! py::hasattr (midi, "__fspath__"))
            throw py::type_error ("midi: expected a path or the bytes of a MIDI file, got " + typeName (midi));

        const auto path = py::cast<std::string> (py::module_::import ("os").attr ("fspath") (midi));
        auto reading = readMidiFile (path, longest);

        if (! reading.isValid())
            throw py::value_error (reading.error);

        return std::move (*reading.performance);
    }
}
