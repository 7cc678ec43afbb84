#include "PythonInstrument.h"

#include "FacePainting.h"
#include "InstrumentSetup.h"
#include "JobFields.h"
#include "MemoryRender.h"
#include "MemoryRoom.h"
#include "PythonArguments.h"
#include "PythonArrays.h"
#include "PythonErrors.h"
#include "RenderLoop.h"
#include "SavedStateFile.h"
#include "SignalWatch.h"

#include <algorithm>

namespace py = pybind11;

namespace dorva::python
{
    Instrument::Instrument (const py::object& rate, const py::object& block)
    {
        readRate (job, rate);
        readBlock (job, block);
        setUp();
    }

    Instrument::Instrument (const Instrument& other) : job (other.job), saved (other.saved)
    {
        setUp();
    }

    void Instrument::assign (const Instrument& other)
    {
        job = other.job;
        saved = other.saved;
        setUp();
    }

    void Instrument::setUp()
    {
        reactor = std::make_unique<Reactor>();
        setUpInstrument (*reactor, job, saved);
    }

    int Instrument::program() const noexcept
    {
        return reactor->currentProgram.load() + 1;
    }

    void Instrument::setProgram (const py::object& number)
    {
        RenderJob chosen;
        refuseUnless (JobFields::readProgram (chosen, numberText (number, "program")), "program");

        // A program sets every parameter: the settings before it are gone.
        job.program = chosen.program;
        job.settings.clear();
        reactor->loadProgram (*job.program);
    }

    float Instrument::parameter (const py::object& key) const
    {
        return parameterAt (parameterIndexOf (key));
    }

    float Instrument::parameterAt (int index) const
    {
        return reactor->parameter (index).get();
    }

    void Instrument::setParameter (const py::object& key, const py::object& value)
    {
        setParameters ({ settingOf (parameterIndexOf (key), value) });
    }

    void Instrument::setParameters (const std::vector<ParameterSetting>& settings)
    {
        for (const auto& setting : settings)
        {
            auto& kept = job.settings;
            kept.erase (std::remove_if (kept.begin(), kept.end(), [&setting] (const ParameterSetting& s) { return s.index == setting.index; }),
                        kept.end());
            kept.push_back (setting);
            reactor->setParameterValue (setting.index, setting.value);
        }
    }

    py::bytes Instrument::state() const
    {
        juce::MemoryBlock record;
        reactor->getStateInformation (record);
        return py::bytes (static_cast<const char*> (record.getData()), record.getSize());
    }

    void Instrument::setState (const py::object& record)
    {
        auto bytes = bytesOf (record);

        if (! bytes.has_value())
            throw py::type_error ("state: expected bytes, got " + typeName (record));

        if (const auto why = whyNotASavedState (*bytes))
            throw py::value_error ("state: " + *why);

        // The record holds a program and every value: what came before it is gone.
        saved = std::move (bytes);
        job.program.reset();
        job.settings.clear();
        setUp();
    }

    PreparedRender Instrument::prepare (const py::object& midi, const py::object& notes, bool demo, const py::object& tail,
                                        const py::object& cc, const py::object& maxLength, const TimedArguments& timed) const
    {
        RenderJob render = job;
        readTail (render, tail);
        readControllers (render, cc);
        readMaxLength (render, maxLength);
        readTimedArguments (render, timed);
        auto performance = timed.hasEvents() ? performanceWithEvents (midi, notes, demo, timed.events, render)
                                             : performanceOf (midi, notes, demo, render);
        return { std::move (render), saved, std::move (performance) };
    }

    std::uint64_t certainBytes (const PreparedRender& render)
    {
        const double rate = render.job.sampleRate;
        const auto exact = exactLengthOf (render.job);
        const auto frames = exact.has_value() ? *exact
                                              : sampleAt (render.performance.endSeconds, rate)
                                                    + (render.job.tailSeconds.has_value() ? sampleAt (*render.job.tailSeconds, rate) : 0);
        return static_cast<std::uint64_t> (std::max<std::int64_t> (frames, 0)) * SampleStore::channels * sizeof (float);
    }

    py::array_t<float> renderPrepared (const PreparedRender& render, const py::object& check)
    {
        requireMemory (certainBytes (render), "the render's samples");
        SampleStore store;
        SignalWatch watch (check);
        RenderResult result;

        {
            const py::gil_scoped_release unlocked;
            result = renderToMemory (render.job, render.state, render.performance, store, [&watch] { return watch.carryOn(); });
        }

        watch.raiseIfStopped();

        if (! result.isOk())
        {
            PyErr_SetString (PyExc_MemoryError, result.error.c_str());
            throw py::error_already_set();
        }

        return arrayOf (store);
    }

    py::array_t<float> Instrument::render (const py::object& midi, const py::object& notes, bool demo, const py::object& tail,
                                           const py::object& cc, const py::object& maxLength, const py::object& automation,
                                           const py::object& events, const py::object& duration, const py::object& frames) const
    {
        return renderPrepared (prepare (midi, notes, demo, tail, cc, maxLength, { automation, events, duration, frames }));
    }

    py::array_t<std::uint8_t> Instrument::snapshot (const py::object& width, bool english, bool demo) const
    {
        FaceLook look;
        look.english = english;

        if (! width.is_none())
        {
            refuseUnless (JobFields::readEditorWidth (numberText (width, "width"), look.editorWidth), "width");
        }

        RenderJob painted = job;
        painted.demo = demo;
        Reactor fresh;
        setUpInstrument (fresh, painted, saved);
        return arrayOf (paintFace (fresh, painted, look));
    }

    py::tuple Instrument::pickled() const
    {
        py::list settings;

        for (const auto& setting : job.settings)
            settings.append (py::make_tuple (setting.index, setting.value));

        const py::object record = saved.has_value()
                                      ? py::object (py::bytes (static_cast<const char*> (saved->getData()), saved->getSize()))
                                      : py::none();
        const py::object number = job.program.has_value() ? py::object (py::int_ (*job.program + 1)) : py::none();
        return py::make_tuple (static_cast<int> (job.sampleRate), job.blockSize, record, number, settings);
    }

    Instrument Instrument::unpickled (const py::tuple& pickled)
    {
        const auto refuse = [] { return py::value_error ("not a pickled dorva.Instrument"); };

        if (pickled.size() != 5 || ! py::isinstance<py::list> (pickled[4]))
            throw refuse();

        Instrument instrument (pickled[0], pickled[1]);

        if (! pickled[2].is_none())
            instrument.setState (pickled[2]);

        if (! pickled[3].is_none())
            instrument.setProgram (pickled[3]);

        std::vector<ParameterSetting> settings;

        for (const auto& setting : py::reinterpret_borrow<py::list> (pickled[4]))
        {
            if (! py::isinstance<py::tuple> (setting) || py::len (setting) != 2)
                throw refuse();

            const auto pair = py::reinterpret_borrow<py::tuple> (setting);
            settings.push_back (settingOf (parameterIndexOf (pair[0]), pair[1]));
        }

        instrument.setParameters (settings);
        return instrument;
    }
}
