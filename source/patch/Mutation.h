#pragma once

// MUTATE: the patch varied around where it is, as a player would nudge every knob a little.
// Free of JUCE.
//
// - Every knob moves by a random amount of at most a tenth of its range and is limited to it,
//   except LEVEL (the loudness stays where the player set it) and INTERVAL (oscillator B stays
//   on its interval, so the patch stays in tune; FINE still moves).
// - Every connected matrix cell moves its depth by at most a twentieth of the depth range
//   (a tenth of one side), limited to [-1, 1]; one in sixteen is cut instead.
// - One in forty-eight empty cells is connected with a small depth, 0.05 to 0.2 either way.
// - The PITCH column is left alone: a new or deeper pitch modulation would detune the patch.

#include "Patch.h"

#include <cstdint>
#include <random>

namespace dorva
{
    // The instance's own random source for MUTATE. The standard's Mersenne twister gives the same
    // words everywhere; they are turned into numbers here, not by the library's distributions.
    class MutationRandom
    {
    public:
        explicit MutationRandom (std::uint32_t startingPoint) noexcept : words (startingPoint) {}

        // Uniform in [0, 1).
        double unit() noexcept;
        // Uniform in [-1, 1).
        double bipolar() noexcept { return 2.0 * unit() - 1.0; }
        // True once in `count` calls, on average.
        bool oneIn (std::uint32_t count) noexcept;

    private:
        std::mt19937 words;
    };

    struct MutationRule
    {
        static constexpr float knobStep = 0.1f;          // of a knob's range [0, 1]
        static constexpr float depthStep = 0.1f;         // of a depth's range [-1, 1], a twentieth
        static constexpr std::uint32_t cutOneIn = 16;
        static constexpr std::uint32_t connectOneIn = 48;
        static constexpr float smallestNewDepth = 0.05f;
        static constexpr float largestNewDepth = 0.2f;
    };

    Patch mutated (const Patch& patch, MutationRandom& random) noexcept;
}
