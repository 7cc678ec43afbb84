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

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace py = pybind11;

namespace dorva::python
{
    namespace
    {
        // A number by the rule: an exact whole number (its decimal text), or a float.
        struct Number
        {
            std::optional<std::string> whole;
            double real = 0.0;
        };

        constexpr double largestWholeFloat = 9.0e18; // within a 64-bit integer

        [[noreturn]] void notANumber (const py::handle& value, const std::string& name)
        {
            throw py::type_error (name + ": expected a number, got " + typeName (value));
        }

        Number numberOf (const py::handle& given, const std::string& name)
        {
            py::object value = py::reinterpret_borrow<py::object> (given);

            // numpy's scalars and arrays of one element, as the Python number they hold
            // (numpy.float64(0.7).item() is 0.7); their own int() would truncate.
            const auto numpy = py::module_::import ("numpy");

            if (py::isinstance (value, numpy.attr ("ndarray")) || py::isinstance (value, numpy.attr ("generic")))
            {
                const std::string kind = py::str (value.attr ("dtype").attr ("kind"));

                if (kind == "b")
                    throw py::type_error (name + ": expected a number, got a bool (numpy.bool_)");

                if (kind != "i" && kind != "u" && kind != "f" && kind != "O")
                    throw py::type_error (name + ": expected a real number, got numpy's " + std::string (py::str (value.attr ("dtype"))));

                if (py::cast<py::ssize_t> (value.attr ("size")) != 1)
                    throw py::type_error (name + ": expected one number, got an array of shape "
                                          + std::string (py::str (value.attr ("shape"))));

                value = value.attr ("item")();

                if (kind == "O" && (py::isinstance (value, numpy.attr ("ndarray")) || py::isinstance (value, numpy.attr ("generic"))))
                    notANumber (value, name);
            }

            PyObject* object = value.ptr();

            if (PyBool_Check (object) || PyUnicode_Check (object) || PyBytes_Check (object) || PyByteArray_Check (object))
                notANumber (value, name);

            Number number;

            if (! PyFloat_Check (object) && PyIndex_Check (object))
            {
                const auto whole = py::reinterpret_steal<py::object> (PyNumber_Index (object));

                if (! whole)
                    throw py::error_already_set();

                number.whole = py::repr (whole);
                number.real = PyLong_AsDouble (whole.ptr());

                if (PyErr_Occurred() != nullptr) // too large for a double: as large as infinity to any reader
                {
                    PyErr_Clear();
                    const auto zero = py::int_ (0);
                    number.real = PyObject_RichCompareBool (whole.ptr(), zero.ptr(), Py_GT) == 1 ? HUGE_VAL : -HUGE_VAL;
                }

                return number;
            }

            if (! PyFloat_Check (object) && ! py::hasattr (value, "__float__"))
                notANumber (value, name);

            const auto real = py::reinterpret_steal<py::object> (PyNumber_Float (object));

            if (! real)
                throw py::error_already_set();

            number.real = PyFloat_AsDouble (real.ptr());

            // A float that holds a whole number is that number.
            if (std::isfinite (number.real) && juce::exactlyEqual (std::floor (number.real), number.real)
                && std::fabs (number.real) < largestWholeFloat)
                number.whole = std::to_string (static_cast<long long> (number.real));

            return number;
        }

        // Python's own text of a float gives it back exactly, so the library's reader sees the
        // very value ("0.7", "nan").
        std::string floatText (double real)
        {
            return py::repr (py::float_ (real));
        }

        void readNumber (RenderJob& job, const py::handle& value, const char* label,
                         std::string (*read) (RenderJob&, const std::string&))
        {
            if (! value.is_none())
                refuseUnless (read (job, numberText (value, label)), label);
        }

        // A whole number the note list's own checks then bound (a note number, a velocity).
        int smallWholeNumber (const py::handle& value, const std::string& name)
        {
            const auto number = wholeNumber (value, name);

            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                throw py::value_error (name + ": " + std::to_string (number) + " is out of range");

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

                PlayedNote note;
                note.start = realNumber (fields[0], place + ": the start");
                note.length = realNumber (fields[1], place + ": the length");
                note.note = smallWholeNumber (fields[2], place + ": the note number");
                note.velocity = smallWholeNumber (fields[3], place + ": the velocity");
                played.push_back (note);
            }

            return played;
        }
    }

    std::string numberText (const py::handle& value, const std::string& name)
    {
        const auto number = numberOf (value, name);
        return number.whole.value_or (floatText (number.real));
    }

    double realNumber (const py::handle& value, const std::string& name)
    {
        return numberOf (value, name).real;
    }

    std::int64_t wholeNumber (const py::handle& value, const std::string& name)
    {
        const auto number = numberOf (value, name);

        if (! number.whole.has_value() || std::fabs (number.real) >= largestWholeFloat)
            throw py::value_error (name + ": " + number.whole.value_or (floatText (number.real)) + " is not a whole number");

        return std::stoll (*number.whole);
    }

    bool isNumber (const py::handle& value)
    {
        try
        {
            numberOf (value, {});
            return true;
        }
        catch (const py::error_already_set&)
        {
            return false;
        }
        catch (const py::type_error&)
        {
            return false;
        }
    }

    std::string pathText (const py::handle& path, const std::string& name)
    {
        const auto text = py::cast<std::string> (py::module_::import ("os").attr ("fsdecode") (path));

        if (text.find ('\0') != std::string::npos)
            throw py::value_error (name + ": the path " + std::string (py::repr (path)) + " holds a NUL byte, which no file name holds");

        return text;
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
        const bool named = py::isinstance<py::str> (key);
        std::string text;

        if (named)
            text = py::cast<std::string> (key);
        else if (isNumber (key) && numberOf (key, "key").whole.has_value())
            text = numberText (key, "key");
        else
            throw py::type_error ("a parameter is named by its index (a whole number) or by its id or name (str), not by "
                                  + typeName (key) + " " + std::string (py::repr (key)));

        int index = 0;
        const auto why = JobFields::readParameterIndex (text, index);

        if (why.empty())
            return index;

        if (named)
            if (const int found = parameterIndexNamed (text); found >= 0)
                return found;

        // An index that is out of range is told so; anything else names no parameter.
        if (! named || why.find ("out of range") != std::string::npos)
            throw py::key_error (why);

        throw py::key_error ("'" + text + "' is not a parameter index, id (r0 to r" + std::to_string (parameterCount - 1)
                             + ") or English or Swedish name");
    }

    ParameterSetting settingOf (int index, const py::handle& value)
    {
        RenderJob job;
        refuseUnless (JobFields::readSetting (job, std::to_string (index) + "=" + numberText (value, "params")), "params");
        const auto setting = job.settings.front();
        refuseUnless (JobFields::whyOutOfRange (setting), "params");
        return setting;
    }

    std::vector<ParameterSetting> settingsOf (const py::handle& values, const std::string& name)
    {
        std::vector<ParameterSetting> settings;
        const auto add = [&] (const py::handle& key, const py::handle& value)
        {
            const int index = parameterIndexOf (key);
            settings.erase (std::remove_if (settings.begin(), settings.end(), [index] (const ParameterSetting& s) { return s.index == index; }),
                            settings.end());
            settings.push_back (settingOf (index, value));
        };

        if (py::isinstance<py::dict> (values) || py::hasattr (values, "keys"))
        {
            const auto items = py::reinterpret_borrow<py::object> (values).attr ("items")();

            for (const auto& item : items)
            {
                const auto pair = py::reinterpret_borrow<py::tuple> (item);
                add (pair[0], pair[1]);
            }

            return settings;
        }

        if (py::isinstance<py::str> (values) || isNumber (values) || ! py::hasattr (values, "__len__")
            || ! py::hasattr (values, "__getitem__"))
            throw py::type_error (name + ": expected a dict {parameter: value} or the " + std::to_string (parameterCount)
                                  + " values in index order, got " + typeName (values));

        const auto sequence = py::reinterpret_borrow<py::object> (values);

        if (py::hasattr (sequence, "ndim") && py::cast<int> (sequence.attr ("ndim")) != 1)
            throw py::type_error (name + ": expected " + std::to_string (parameterCount) + " values in one row, got an array of shape "
                                  + std::string (py::str (sequence.attr ("shape"))));

        if (py::len (sequence) != static_cast<std::size_t> (parameterCount))
            throw py::value_error (name + ": expected " + std::to_string (parameterCount) + " values in index order, got "
                                   + std::to_string (py::len (sequence)));

        for (int index = 0; index < parameterCount; ++index)
            add (py::int_ (index), sequence[py::int_ (index)]);

        return settings;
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
            if (py::isinstance<py::str> (controller))
                throw py::type_error ("cc: a controller is a number, not " + typeName (controller));

            const auto number = numberText (controller, "cc");
            const int index = parameterIndexOf (parameter);
            refuseUnless (JobFields::readController (job, number + "=" + std::to_string (index)),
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

        const auto path = pathText (midi, "midi");
        auto reading = readMidiFile (path, longest);

        if (! reading.isValid())
            throw py::value_error (reading.error);

        return std::move (*reading.performance);
    }
}
