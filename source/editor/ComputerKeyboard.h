#pragma once

// The computer keyboard played as a MIDI keyboard in the standalone program: key presses of the
// key map start notes, releases end them, Z X C V step the octave and the velocity. A key held
// down repeats nothing. The notes go to the Reactor's queue, as a MIDI keyboard's would go to
// its input; the instrument's own last-note rules do the rest.

#include "KeyMap.h"
#include "Reactor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace dorva
{
    class ComputerKeyboard
    {
    public:
        explicit ComputerKeyboard (Reactor& owner) noexcept : reactor (owner) {}
        ~ComputerKeyboard() { releaseAll(); }

        ComputerKeyboard (const ComputerKeyboard&) = delete;
        ComputerKeyboard& operator= (const ComputerKeyboard&) = delete;

        // A key went down or repeats: true when it is a key of the map (the key is used).
        bool keyPressed (const juce::KeyPress& key);

        // Some key went up or down: every held key that is no longer down ends its note. True when
        // one of them went up.
        bool keyStateChanged();

        // Every note the keys hold ends, as when the window loses the keyboard focus.
        void releaseAll();

    private:
        static constexpr int noNote = -1;

        struct HeldKey
        {
            int keyCode;   // as JUCE reported it, to ask whether it is still down
            int character; // in lower case, as the map has it
            int note;      // the note it started, or noNote for the octave and velocity keys
        };

        int velocity() const noexcept;
        void endNote (int note);
        bool holdsNote (int note) const noexcept;

        Reactor& reactor;
        std::array<HeldKey, 32> held {};
        int heldCount = 0;
        int octaveShift = 0;
        int velocityStep = keymap::startingVelocityStep;
    };
}
