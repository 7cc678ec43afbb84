#pragma once

// The core: fold and drive into a saturator that also takes the filter stage's last output
// back, a zero-delay-feedback state variable filter with key tracking, a second saturator and
// a DC blocker.

#include "OnePole.h"
#include "Patch.h"
#include "Wavefolder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorva
{
    inline constexpr float driveRange = 4.0f;             // DRIVE 1 gives a gain of 5
    inline constexpr double feedbackGain = 1.55;
    inline constexpr double lowestCutoff = 32.0;         // Hz at CUTOFF 0, note 48
    inline constexpr double cutoffOctaves = 9.3;
    inline constexpr double keyTrackingNote = 48.0;
    inline constexpr double keyTrackingSemitonesPerOctave = 60.0; // a fifth of an octave per octave
    inline constexpr double cutoffLimit = 0.43;          // of the host rate
    inline constexpr double dampingFloor = 2.0;
    inline constexpr double dampingRange = 1.94;
    inline constexpr double levelFloor = 0.65;
    inline constexpr double levelPerDamping = 0.35;
    inline constexpr double dcBlockingTime = 0.012;

    // Cutoff frequency in Hz for the modulated CUTOFF value u and the gliding note.
    inline double cutoffFrequency (double u, double note) noexcept
    {
        return lowestCutoff * std::exp2 (cutoffOctaves * u + (note - keyTrackingNote) / keyTrackingSemitonesPerOctave);
    }

    // The prewarped integrator gain, with fc limited to 0.43 of the host rate.
    inline double cutoffCoefficient (double fc, double sampleRate) noexcept
    {
        return std::tan (std::numbers::pi / 2.0 * std::min (cutoffLimit, fc / sampleRate));
    }

    // Filter damping: 2 at RES 0 down to 0.06 at RES 1.
    constexpr double damping (double resonance) noexcept
    {
        return dampingFloor - dampingRange * resonance;
    }

    // What the core takes from the knobs for a frame.
    struct CoreSettings
    {
        double drive;
        double lpBp;
        double sampleRate;
        double dcCoefficient;

        static CoreSettings fromPatch (const Patch& p, double sampleRate, double rate) noexcept
        {
            return { 1.0f + driveRange * p[knob::drive], p[knob::lpBp], sampleRate, onePoleCoefficient (dcBlockingTime, rate) };
        }
    };

    struct CoreFilter
    {
        double svfState1 = 0.0;
        double svfState2 = 0.0;
        double coreOutput = 0.0;
        double dcState = 0.0;

        // One voice sample from the mixer's output to the DC-free core output; the controls are
        // the modulated FOLD, FEEDBACK, CUTOFF and RES values.
        double process (double mix, const CoreSettings& settings, double foldAmount, double feedback,
                        double cutoff, double resonance, double note) noexcept
        {
            const double driven = fold (mix, foldAmount) * settings.drive;
            const double in = std::tanh (driven + feedbackGain * feedback * coreOutput);

            const double g = cutoffCoefficient (cutoffFrequency (cutoff, note), settings.sampleRate);
            const double k = damping (resonance);

            const double s1 = svfState1;
            const double s2 = svfState2;
            const double band = (g * (in - s2) + s1) / (1.0 + g * (g + k));
            svfState1 = 2.0 * band - s1;
            const double low = s2 + g * band;
            svfState2 = 2.0 * low - s2;

            const double out = std::tanh ((low + settings.lpBp * (band - low)) * (levelFloor + levelPerDamping * k));
            coreOutput = out;

            dcState = onePoleStep (dcState, out, settings.dcCoefficient);
            return out - dcState;
        }
    };
}
