#pragma once

// The two morphing oscillators, B tuned by INTERVAL and FINE and modulating A's frequency,
// and the sine sub oscillator one octave below the played pitch.

#include "OscillatorWave.h"
#include "Patch.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>

namespace dorva
{
    inline constexpr double smallestIncrement = 0.000001;
    inline constexpr double largestIncrement = 0.21;
    inline constexpr double fineRange = 0.8;           // FINE spans plus and minus 40 cents
    inline constexpr double pulseWidthFloor = 0.23;
    inline constexpr double pulseWidthRange = 0.54;
    inline constexpr double fmDepth = 3.0;             // deviation at FM 1, in base frequencies
    inline constexpr double subRatio = 0.5;            // the sub oscillator runs an octave down

    // Oscillator B's detune in semitones.
    double fineSemitones (double fine) noexcept;
    // Oscillator B's frequency over the base frequency.
    double oscillatorRatio (float interval, float fine) noexcept;
    double pulseWidth (double pulse) noexcept;

    inline double limitIncrement (double increment) noexcept
    {
        return std::min (std::max (increment, smallestIncrement), largestIncrement);
    }

    // What the oscillators take from the knobs for a frame.
    struct OscillatorSettings
    {
        double ratio;
        double shapeB;
        double width;
        bool subHeard; // SUB not 0: at 0 the sub oscillator's sine would be weighted by zero

        static OscillatorSettings fromPatch (const Patch& p) noexcept;
    };

    struct OscillatorOutputs
    {
        double oscA;
        double oscB;
        double sub;
    };

    struct Oscillators
    {
        double oscAPhase = 0.0;
        double oscBPhase = 0.0;
        double subPhase = 0.0;

        // Both waves from the present phases, then the phase advances; shapeA and fm are the
        // modulated SHAPE A and FM amounts.
        OscillatorOutputs render (double baseIncrement, const OscillatorSettings& settings, double shapeA, double fm) noexcept
        {
            const double dtB = limitIncrement (settings.ratio * baseIncrement);
            const double oscB = oscillatorWave (oscBPhase, dtB, settings.shapeB, settings.width);

            const double dtA = limitIncrement (baseIncrement * (1.0 + fmDepth * fm * oscB));
            const double oscA = oscillatorWave (oscAPhase, dtA, shapeA, settings.width);

            oscAPhase = wrapPhase (oscAPhase + dtA);
            oscBPhase = wrapPhase (oscBPhase + dtB);

            subPhase = wrapPhase (subPhase + subRatio * baseIncrement);
            const double sub = settings.subHeard ? std::sin (twoPi * subPhase) : 0.0;

            return { oscA, oscB, sub };
        }
    };
}
