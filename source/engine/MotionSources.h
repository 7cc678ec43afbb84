#pragma once

// The motion of the voice: LFO A, the tempo-synced LFO B that clocks the sample-and-hold,
// the smoothed hold value that drives DRIFT, the eight matrix sources and sums and the
// smoothed pan position.

#include "ModMatrix.h"
#include "OnePole.h"
#include "Patch.h"
#include "Phase.h"
#include "Xorshift.h"

#include <cmath>

namespace dorva
{
    inline constexpr double lfoALowestRate = 0.025;   // Hz at LFO A 0
    inline constexpr float lfoAOctaves = 10.0f;
    inline constexpr float lfoBSteps = 8.0f;          // LFO B spans 2^-4 to 2^4 cycles per beat
    inline constexpr int lfoBCentreStep = 4;
    inline constexpr double secondsPerMinute = 60.0;
    inline constexpr double holdSmoothingTime = 0.22;
    inline constexpr double panSmoothingTime = 0.003;

    // LFO A's rate in Hz; the power of two is taken in single precision.
    double lfoARate (float lfoA) noexcept;
    // LFO B's rate in cycles per beat, a power of two from 1/16 to 16.
    double lfoBCyclesPerBeat (float lfoB) noexcept;
    // The X and Y sources, 2 x v - 1 in single precision.
    float padSource (float v) noexcept;

    // What the motion sources take from the knobs, the tempo and the rate for a frame.
    struct MotionRates
    {
        double lfoAIncrement;
        double lfoBIncrement;
        double holdCoefficient;
        double panCoefficient;
        double x;
        double y;

        static MotionRates fromPatch (const Patch& p, double rate, double tempo) noexcept;
    };

    struct MotionSources
    {
        double lfoAPhase = 0.0;
        double lfoBPhase = 0.0;
        double holdValue = 0.0;
        double holdSmoothed = 0.0;
        double pan = 0.0;
        ModValues sources {};
        ModValues sums {};

        // The LFO phases, the sample-and-hold draw when LFO B wraps, the smoothed hold value.
        void advance (const MotionRates& rates, Xorshift& random) noexcept
        {
            lfoAPhase = wrapPhase (lfoAPhase + rates.lfoAIncrement);

            lfoBPhase = lfoBPhase + rates.lfoBIncrement;
            if (lfoBPhase >= 1.0)
            {
                lfoBPhase -= 1.0;
                holdValue = random.nextBipolar();
            }

            holdSmoothed = onePoleStep (holdSmoothed, holdValue, rates.holdCoefficient);
        }

        // The eight sources from the phases as just advanced, then the eight sums.
        void modulate (const MotionRates& rates, const ModDepths& depths, double env, double velocity, double modWheel) noexcept
        {
            // LFO A's sine is only worth its cost when its row has a depth.
            sources[source::lfoA] = depths.rowActive[source::lfoA] ? std::sin (twoPi * lfoAPhase) : 0.0;
            sources[source::lfoB] = 1.0 - 4.0 * std::abs (lfoBPhase - 0.5);
            sources[source::sampleHold] = holdValue;
            sources[source::env] = env;
            sources[source::vel] = velocity;
            sources[source::mod] = modWheel;
            sources[source::x] = rates.x;
            sources[source::y] = rates.y;

            sums = matrixSums (depths, sources);
        }

        // Follow the limited PAN sum with a 3 ms time constant.
        void followPan (double target, double coefficient) noexcept
        {
            pan = onePoleStep (pan, target, coefficient);
        }
    };
}
