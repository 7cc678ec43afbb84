#include "NoteList.h"

#include "SequencePerformance.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    namespace
    {
        constexpr int noteChannel = 1;
        constexpr int highestNote = 127;
        constexpr int highestVelocity = 127;

        std::string number (double value) { return juce::String (value).toStdString(); }

        std::string whyNotPlayable (const PlayedNote& note, double longestSeconds)
        {
            if (! std::isfinite (note.start) || note.start < 0.0)
                return "its start " + number (note.start) + " is not a time in seconds (0 or later)";

            if (! std::isfinite (note.length) || note.length <= 0.0)
                return "its length " + number (note.length) + " is not a length in seconds (above 0)";

            if (note.note < 0 || note.note > highestNote)
                return std::to_string (note.note) + " is not a note number (0 to " + std::to_string (highestNote) + ")";

            if (note.velocity < 1 || note.velocity > highestVelocity)
                return std::to_string (note.velocity) + " is not a velocity (1 to " + std::to_string (highestVelocity) + ")";

            if (note.start + note.length > longestSeconds)
                return "it ends after " + number (longestSeconds) + " seconds, the longest a render plays";

            return {};
        }

        constexpr double nanosecondsPerSecond = 1.0e9;
        constexpr int bendCentre = 8192;
        constexpr int highestBend = 16383;
        constexpr int modulationWheel = 1;
        constexpr int highestController = 119;
        constexpr int highestControllerValue = 127;

        std::string whyNotPlayable (const PlayedControl& control, double longestSeconds)
        {
            if (! std::isfinite (control.seconds) || control.seconds < 0.0)
                return "its time " + number (control.seconds) + " is not a time in seconds (0 or later)";

            if (control.seconds > longestSeconds)
                return "it comes after " + number (longestSeconds) + " seconds, the longest a render plays";

            switch (control.kind)
            {
                case ControlKind::pitchBend:
                    if (! (control.value >= -1.0 && control.value <= 1.0))
                        return "the pitch bend " + number (control.value) + " is not from -1 to 1";
                    break;

                case ControlKind::modulationWheel:
                    if (! (control.value >= 0.0 && control.value <= 1.0))
                        return "the modulation wheel " + number (control.value) + " is not from 0 to 1";
                    break;

                case ControlKind::controller:
                    if (control.controller < 0 || control.controller > highestController)
                        return std::to_string (control.controller) + " is not a controller number (0 to "
                               + std::to_string (highestController) + ")";

                    if (! (control.value >= 0.0 && control.value <= highestControllerValue)
                        || ! juce::exactlyEqual (std::floor (control.value), control.value))
                        return "the controller value " + number (control.value) + " is not a whole number from 0 to "
                               + std::to_string (highestControllerValue);
                    break;
            }

            return {};
        }

        juce::MidiMessage messageOf (const PlayedControl& control)
        {
            switch (control.kind)
            {
                case ControlKind::pitchBend:
                    return juce::MidiMessage::pitchWheel (
                        noteChannel, std::min (highestBend, static_cast<int> (std::lround (bendCentre + bendCentre * control.value))));

                case ControlKind::modulationWheel:
                    return juce::MidiMessage::controllerEvent (noteChannel, modulationWheel,
                                                               static_cast<int> (std::lround (highestControllerValue * control.value)));

                case ControlKind::controller:
                    break;
            }

            return juce::MidiMessage::controllerEvent (noteChannel, control.controller, static_cast<int> (control.value));
        }
    }

    std::string performanceFromNotes (const std::vector<PlayedNote>& notes, double longestSeconds, Performance& performance)
    {
        return performanceFromNotes (notes, {}, longestSeconds, performance);
    }

    std::string performanceFromNotes (const std::vector<PlayedNote>& notes, const std::vector<PlayedControl>& controls,
                                      double longestSeconds, Performance& performance)
    {
        if (notes.empty())
            return "no notes to play";

        for (std::size_t i = 0; i < notes.size(); ++i)
            if (auto why = whyNotPlayable (notes[i], longestSeconds); ! why.empty())
                return "note " + std::to_string (i) + ": " + why;

        for (std::size_t i = 0; i < controls.size(); ++i)
            if (auto why = whyNotPlayable (controls[i], longestSeconds); ! why.empty())
                return "event " + std::to_string (i) + ": " + why;

        // An event goes after those of its time already in the sequence: the note-offs first.
        // Times are taken to whole nanoseconds first, as they are to become samples, so that
        // times that play at one nanosecond are one time here too, as one tick of a MIDI file is.
        juce::MidiMessageSequence sequence;
        const auto at = [] (double seconds) { return static_cast<double> (nanosecondsOf (seconds)) / nanosecondsPerSecond; };

        for (const auto& note : notes)
            sequence.addEvent (juce::MidiMessage::noteOff (noteChannel, note.note), at (note.start + note.length));

        for (const auto& control : controls)
            sequence.addEvent (messageOf (control), at (control.seconds));

        for (const auto& note : notes)
            sequence.addEvent (juce::MidiMessage::noteOn (noteChannel, note.note, static_cast<juce::uint8> (note.velocity)),
                               at (note.start));

        performance = performanceFromSequence (sequence);
        return {};
    }
}
