#pragma once

// The pitch of the voice in semitones above A4, and the base phase increment it gives at the
// voice rate.

#include <cmath>

namespace dorva
{
    inline constexpr double referenceNote = 69.0;
    inline constexpr double referenceFrequency = 440.0;
    inline constexpr double semitonesPerOctave = 12.0;
    inline constexpr double driftRange = 0.23; // semitones at DRIFT 1

    // The played pitch with bend, the PITCH sum (in octaves) and the drift of the smoothed
    // sample-and-hold value.
    constexpr double pitchSemitones (double note, double bend, double pitchSum, double drift, double holdSmoothed) noexcept
    {
        return note - referenceNote + bend + semitonesPerOctave * pitchSum + driftRange * drift * holdSmoothed;
    }

    // The increment of the reference pitch per voice sample: 440 Hz at twice the host rate.
    constexpr double referenceIncrement (double sampleRate) noexcept
    {
        return (referenceFrequency / 2.0) / sampleRate;
    }

    inline double baseIncrement (double semis, double referenceStep) noexcept
    {
        return referenceStep * std::exp2 (semis / semitonesPerOctave);
    }
}
