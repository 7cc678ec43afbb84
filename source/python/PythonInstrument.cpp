#include "PythonInstrument.h"

#include "FacePainting.h"
#include "InstrumentSetup.h"
#include "JobFields.h"
#include "MemoryRender.h"
#include "PythonArguments.h"
#include "PythonArrays.h"
#include "PythonErrors.h"
#include "SavedStateFile.h"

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
        if (! isWholeNumber (number))
            throw py::type_error ("program: a program number is an int, not " + typeName (number));

        RenderJob chosen;
        refuseUnless (JobFields::readProgram (chosen, wholeNumberText (number)), "program");

        // A program sets every parameter: the settings before it are gone.
        job.program = chosen.program;
        job.settings.clear();
        reactor->loadProgram (*job.program);
    }

    float Instrument::parameter (const py::object& key) const
    {
        return reactor->parameter (parameterIndexOf (key)).get();
    }

    void Instrument::setParameter (const py::object& key, const py::object& value)
    {
        const auto setting = settingOf (parameterIndexOf (key), value);
        auto& settings = job.settings;
        settings.erase (std::remove_if (settings.begin(), settings.end(),
                                        [&setting] (const ParameterSetting& s) { return s.index == setting.index; }),
                        settings.end());
        settings.push_back (setting);
        reactor->setParameterValue (setting.index, setting.value);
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

    py::array_t<float> renderPrepared (const PreparedRender& render)
    {
        SampleStore store;
        RenderResult result;

        {
            const py::gil_scoped_release unlocked;
            result = renderToMemory (render.job, render.state, render.performance, store);
        }

        if (! result.isOk())
            throw std::bad_alloc();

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
            if (! isWholeNumber (width))
                throw py::type_error ("width: a width in pixels is an int, not " + typeName (width));

            refuseUnless (JobFields::readEditorWidth (wholeNumberText (width), look.editorWidth), "width");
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
        if (pickled.size() != 5 || ! py::isinstance<py::list> (pickled[4]))
            throw py::value_error ("not a pickled dorva.Instrument");

        Instrument instrument (pickled[0], pickled[1]);

        if (! pickled[2].is_none())
            instrument.setState (pickled[2]);

        if (! pickled[3].is_none())
            instrument.setProgram (pickled[3]);

        for (const auto& setting : py::reinterpret_borrow<py::list> (pickled[4]))
        {
            const auto pair = py::reinterpret_borrow<py::tuple> (setting);
            instrument.setParameter (pair[0], pair[1]);
        }

        return instrument;
    }
}
