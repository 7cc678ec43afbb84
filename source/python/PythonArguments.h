#pragma once

// Python's arguments turned into the render library's records, each checked where it enters
// with the library's own checks: a parameter named by index, id or name, a note list, MIDI
// data, controller mappings and the numbers a job takes.

#include "NoteList.h"
#include "Performance.h"
#include "RenderJob.h"

#include <juce_core/juce_core.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorva::python
{
    // The one number rule every argument takes. A number is whatever Python counts as one (an
    // int, a float, numpy's scalars, a numpy array of one element, anything with __index__ or
    // __float__), taken as its real value: never truncated, never rounded. A float that holds
    // a whole number is that whole number (48000.0 is 48000). A bool (Python's or numpy's) is
    // not a number, nor is text. The name is the argument's, for the message.
    //
    // numberText: the number's exact text for the render library's readers, which refuse it
    // with the command line's sentence (a whole number as an integer, "0.7", "nan").
    std::string numberText (const pybind11::handle& value, const std::string& name);

    // The number's value as a double (may be NaN or infinite: the reader that takes it says so).
    double realNumber (const pybind11::handle& value, const std::string& name);

    // A whole number: ValueError ("name: 60.5 is not a whole number") for any other number.
    std::int64_t wholeNumber (const pybind11::handle& value, const std::string& name);

    // Whether a value is a number by the rule (a bool is not), without raising.
    bool isNumber (const pybind11::handle& value);

    // Refuses a path holding a NUL byte, which no file name holds (the system would cut it there).
    std::string pathText (const pybind11::handle& path, const std::string& name);

    // The bytes of a bytes-like object (bytes, bytearray, memoryview...), copied; nothing for
    // anything else.
    std::optional<juce::MemoryBlock> bytesOf (const pybind11::handle& value);

    // A parameter as Python names it: an index (int), or its id ("r12"), its index as text or
    // its English or Swedish display name (str). KeyError for no such parameter, TypeError for
    // anything else.
    int parameterIndexOf (const pybind11::handle& key);

    // A plain value for a parameter: ValueError when it is not finite or outside the range.
    ParameterSetting settingOf (int index, const pybind11::handle& value);

    // Values for several parameters, every one checked before any is used: a mapping
    // {parameter: value} (in its order), or a sequence or numpy array of all 96 values in index order.
    std::vector<ParameterSetting> settingsOf (const pybind11::handle& values, const std::string& name);

    // The job's number fields from Python numbers (None keeps the default), through the same
    // readers as the command line's options; the label names the argument in the message.
    void readRate (RenderJob& job, const pybind11::handle& rate);
    void readBlock (RenderJob& job, const pybind11::handle& block);
    void readTail (RenderJob& job, const pybind11::handle& tail);
    void readMaxLength (RenderJob& job, const pybind11::handle& seconds);

    // {controller: parameter, ...}, each parameter as parameterIndexOf takes it.
    void readControllers (RenderJob& job, const pybind11::handle& mappings);

    // [(start_s, length_s, note, velocity), ...] as the library's notes.
    std::vector<PlayedNote> playedNotesOf (const pybind11::handle& notes);

    // What a render plays: a MIDI file (a path, or its bytes), a list of notes
    // [(start_s, length_s, note, velocity), ...] or the demo phrase; exactly one of them.
    Performance performanceOf (const pybind11::handle& midi, const pybind11::handle& notes, bool demo,
                               const RenderJob& job);
}
