#pragma once

// The plain record of the instrument's 96 values: 32 knobs in [0, 1] followed by the
// 8 x 8 modulation depths in [-1, 1]. Always plain values, never the host's normalised form.
// This header is shared with the engine and must stay free of JUCE.

#include <array>
#include <cmath>
#include <cstddef>

namespace dorva
{
    inline constexpr int knobCount = 32;
    inline constexpr int matrixSide = 8;
    inline constexpr int matrixCellCount = matrixSide * matrixSide;
    inline constexpr int parameterCount = knobCount + matrixCellCount;
    inline constexpr int firstMatrixIndex = knobCount;

    // The cell of source s and destination d.
    constexpr int matrixIndex (int source, int destination) noexcept
    {
        return firstMatrixIndex + matrixSide * source + destination;
    }

    constexpr bool isParameterIndex (int index) noexcept
    {
        return index >= 0 && index < parameterCount;
    }

    constexpr bool isKnobIndex (int index) noexcept
    {
        return index >= 0 && index < knobCount;
    }

    constexpr bool isMatrixIndex (int index) noexcept
    {
        return index >= firstMatrixIndex && index < parameterCount;
    }

    // Knob indices, by English label.
    namespace knob
    {
        enum : int
        {
            shapeA, shapeB, interval, fine, balance, sub, noise, glide,
            fm, ring, fold, drive, cutoff, res, lpBp, feedback,
            attack, decay, sustain, release, envTime, pulse, lfoA, lfoB,
            drift, time, echoFb, echoMix, width, level, x, y
        };
    }

    // The INTERVAL knob tunes oscillator B in whole semitones: [0, 1] spans -24 to +24 in 48 steps.
    inline constexpr float intervalSteps = 48.0f;
    inline constexpr float intervalCentre = 24.0f;

    // Oscillator B's offset in whole semitones for an INTERVAL value.
    inline float intervalSemitones (float interval) noexcept
    {
        return std::round (intervalSteps * interval) - intervalCentre;
    }

    // The INTERVAL value of a whole semitone offset.
    constexpr float intervalValue (float semitones) noexcept
    {
        return (semitones + intervalCentre) / intervalSteps;
    }

    // Matrix rows, in order.
    namespace source
    {
        enum : int { lfoA, lfoB, sampleHold, env, vel, mod, x, y };
    }

    // Matrix columns, in order.
    namespace destination
    {
        enum : int { pitch, shape, fm, fold, cut, res, fb, pan };
    }

    struct Patch
    {
        std::array<float, parameterCount> values {};

        float& operator[] (int index) noexcept { return values[static_cast<std::size_t> (index)]; }
        float operator[] (int index) const noexcept { return values[static_cast<std::size_t> (index)]; }

        bool operator== (const Patch& other) const noexcept { return values == other.values; }
        bool operator!= (const Patch& other) const noexcept { return ! (*this == other); }
    };
}
