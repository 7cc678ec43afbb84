#pragma once

// dorva.Instrument: one instrument, as a plug-in instance is one, at a sample rate and block
// size of its own. Its program, parameters and state are read and written as a host does.
// It keeps them as a job of the render library keeps them (a state record, then a program,
// then settings), so that each render and each snapshot sets up a fresh instrument exactly
// as dorva-render does for the same --state, --program and --set: the same samples, however
// often it renders, and nothing of the instrument is touched while a render runs without
// the GIL.

#include "Performance.h"
#include "PythonAutomation.h"
#include "Reactor.h"
#include "RenderJob.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <vector>

namespace dorva::python
{
    // A render as it is handed to the render library: everything read from Python already.
    struct PreparedRender
    {
        RenderJob job;
        std::optional<juce::MemoryBlock> state;
        Performance performance;
    };

    class Instrument
    {
    public:
        Instrument (const pybind11::object& rate, const pybind11::object& block);

        // Another instrument at the same rate and block, set up the same way.
        Instrument (const Instrument& other);
        Instrument& operator= (const Instrument&) = delete;

        // Becomes another instrument at its rate and block, set up the same way.
        void assign (const Instrument& other);

        int rate() const noexcept { return static_cast<int> (job.sampleRate); }
        int block() const noexcept { return job.blockSize; }

        int program() const noexcept;
        void setProgram (const pybind11::object& number);

        float parameter (const pybind11::object& key) const;
        float parameterAt (int index) const;
        void setParameter (const pybind11::object& key, const pybind11::object& value);

        // Settings read and checked already (settingsOf), applied in order.
        void setParameters (const std::vector<ParameterSetting>& settings);

        pybind11::bytes state() const;
        void setState (const pybind11::object& record);

        // What render() renders, read from its arguments.
        PreparedRender prepare (const pybind11::object& midi, const pybind11::object& notes, bool demo,
                                const pybind11::object& tail, const pybind11::object& cc,
                                const pybind11::object& maxLength, const TimedArguments& timed = {}) const;

        pybind11::array_t<float> render (const pybind11::object& midi, const pybind11::object& notes, bool demo,
                                         const pybind11::object& tail, const pybind11::object& cc,
                                         const pybind11::object& maxLength, const pybind11::object& automation,
                                         const pybind11::object& events, const pybind11::object& duration,
                                         const pybind11::object& frames) const;

        // The user's presets (PythonPresets.cpp): a preset file or a user preset by name loaded
        // as the face loads it, after which the instrument is its state; and the current sound
        // saved under a name in the user's folder (the file's path returned).
        void loadPreset (const pybind11::object& pathOrName);
        std::string savePreset (const pybind11::object& name, bool replace);

        pybind11::array_t<std::uint8_t> snapshot (const pybind11::object& width, bool english, bool demo) const;

        // The instrument as a tuple of plain values and back, for pickle (a cluster's workers
        // get their instruments so): the rate, the block, the state record set last, the
        // program and the settings since.
        pybind11::tuple pickled() const;
        static Instrument unpickled (const pybind11::tuple& pickled);

    private:
        RenderJob job;                          // the rate, the block, the program and the settings
        std::optional<juce::MemoryBlock> saved; // the state record set last, if any
        std::unique_ptr<Reactor> reactor;       // set up as the job says, for reading

        void setUp();
    };

    // The bytes a render's array takes at least: its exact length when it has one, else its
    // frames up to the last event, and its tail when the tail's length is given.
    std::uint64_t certainBytes (const PreparedRender& render);

    // Renders a prepared render on the calling thread, without the GIL while it runs; Ctrl-C
    // (and check, when it raises: see SignalWatch) stops it within a few milliseconds and raises.
    // Refused at once (MemoryError) when the array cannot be had.
    pybind11::array_t<float> renderPrepared (const PreparedRender& render, const pybind11::object& check = pybind11::none());
}
