#pragma once

// Python's arguments turned into the render library's records, each checked where it enters
// with the library's own checks: a parameter named by index, id or name, a note list, MIDI
// data, controller mappings and the numbers a job takes.

#include "NoteList.h"
#include "Performance.h"
#include "RenderJob.h"

#include <juce_core/juce_core.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace dorva::python
{
    // The bytes of a bytes-like object (bytes, bytearray, memoryview...), copied; nothing for
    // anything else.
    std::optional<juce::MemoryBlock> bytesOf (const pybind11::handle& value);

    // A parameter as Python names it: an index (int), or its id ("r12"), its index as text or
    // its English or Swedish display name (str). KeyError for no such parameter, TypeError for
    // anything else.
    int parameterIndexOf (const pybind11::handle& key);

    // A plain value for a parameter: ValueError when it is not finite or outside the range.
    ParameterSetting settingOf (int index, const pybind11::handle& value);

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
