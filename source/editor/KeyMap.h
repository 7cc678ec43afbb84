#pragma once

// The computer keyboard as a piano, the layout musicians know from DAWs: the middle letter row
// plays the white keys from C, the row above it the black keys between them; Z and X step the
// octave down and up, C and V the velocity. Keys are the characters JUCE reports, in lower case.

#include <array>

namespace dorva::keymap
{
    struct NoteKey
    {
        int character;
        int semitone; // above the C that the A key plays
    };

    inline constexpr std::array<NoteKey, 18> noteKeys { {
        { 'a', 0 }, { 'w', 1 }, { 's', 2 }, { 'e', 3 }, { 'd', 4 }, { 'f', 5 }, { 't', 6 }, { 'g', 7 },
        { 'y', 8 }, { 'h', 9 }, { 'u', 10 }, { 'j', 11 }, { 'k', 12 }, { 'o', 13 }, { 'l', 14 }, { 'p', 15 },
        { ';', 16 },    // the key right of L on US and UK layouts...
        { 0x00f6, 16 }, // ...and on Swedish, Finnish and German ones (o with diaeresis)
    } };

    inline constexpr int octaveDown = 'z';
    inline constexpr int octaveUp = 'x';
    inline constexpr int velocityDown = 'c';
    inline constexpr int velocityUp = 'v';

    // The A key plays middle C (note 60) at first, so H plays the A of 440 Hz.
    inline constexpr int startingNote = 60;
    inline constexpr int highestSemitone = 16;

    // Octave steps from the start: the A key from note 0 up to note 108, so every key of the
    // map stays inside the 128 MIDI notes.
    inline constexpr int lowestOctave = -startingNote / 12;
    inline constexpr int highestOctave = (127 - highestSemitone - startingNote) / 12;

    // The velocities C and V step through; the keyboard starts at 100.
    inline constexpr std::array<int, 8> velocities { 1, 20, 40, 60, 80, 100, 120, 127 };
    inline constexpr int startingVelocityStep = 5;

    static_assert (startingNote + 12 * lowestOctave >= 0);
    static_assert (startingNote + 12 * highestOctave + highestSemitone <= 127);
    static_assert (velocities[startingVelocityStep] == 100);
}
