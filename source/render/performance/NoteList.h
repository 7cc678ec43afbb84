#pragma once

// A performance from a list of notes, each with its start and length in seconds, its note
// number and velocity: the notes a script plays without writing a MIDI file. Each note is a
// note-on and a note-off on the first channel at 120 beats per minute; where one note ends as
// another starts, the note-off comes first, so that the next note is struck anew. A list with
// a note that cannot be played, or that plays longer than the given limit, is refused with a
// sentence naming the note by its place in the list (from 0).
//
// Beside the notes, a list may play controls on the same channel, each at its time:
//   pitch bend, -1 to 1 (the wheel's full travel down and up): the 14-bit bend
//     round(8192 + 8192 x value), 16383 at most, so 0 is the centre, 8192;
//   the modulation wheel, 0 to 1: controller 1 at round(127 x value);
//   a control change: a controller 0 to 119 at a value 0 to 127.
// At one time the note-offs come first, then the controls in their list's order, then the
// note-ons, so that a note starts with the controls of its time in place.

#include "Performance.h"

#include <string>
#include <vector>

namespace dorva
{
    struct PlayedNote
    {
        double start = 0.0;  // seconds
        double length = 0.0; // seconds
        int note = 0;
        int velocity = 0;
    };

    enum class ControlKind
    {
        pitchBend,
        modulationWheel,
        controller
    };

    struct PlayedControl
    {
        double seconds = 0.0;
        ControlKind kind = ControlKind::controller;
        int controller = 0; // for a control change
        double value = 0.0;
    };

    // Returns why the list is refused, or "" with the performance filled.
    std::string performanceFromNotes (const std::vector<PlayedNote>& notes, double longestSeconds, Performance& performance);

    // The same with controls beside the notes; a control is named by its place too ("event 2").
    std::string performanceFromNotes (const std::vector<PlayedNote>& notes, const std::vector<PlayedControl>& controls,
                                      double longestSeconds, Performance& performance);
}
