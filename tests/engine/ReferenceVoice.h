/*
 * Renders one synthesiser voice with a stereo echo, making two voice samples for each output
 * frame. A frame first moves the smoothed parameters one step towards their targets, then renders
 * the two samples, filters them down to the host rate and passes the result through panning, echo
 * and a final saturation. The setters and note calls only change stored values that later samples
 * read. prepare must come before rendering, because it sizes the echo line. Sample and hold and
 * noise draw from one random generator, so the order of the draws is part of the sound.
 */
#pragma once

// The instrument's sound written out formula by formula, the plain way: every division taken
// where it stands, every control worked out again for every voice sample, no sample skipped.
// The engine is measured against it.

#include "Patch.h"
#include "StereoFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace dorva
{
    class ReferenceVoice
    {
    public:
        void prepare (double rate, const Patch& patch)
        {
            *this = ReferenceVoice {};
            // The assignment above resets everything, including tempo, bend and the random seed,
            // so rate and patch must be stored after it.
            sampleRate = rate;
            // The longest delay is 0.945 * 1.19, about 1.12 s, so two seconds of line always reach
            // far enough back.
            echoLine.assign (static_cast<std::size_t> (std::trunc (2.0 * rate)), { 0.0f, 0.0f });
            // Starting both copies equal means there is no ramp after prepare.
            smoothed = patch;
            targets = patch;
        }

        void setTargets (const Patch& patch) { targets = patch; }
        void setTempo (double bpm) { tempo = bpm; }
        void setPitchBend (double semitones) { pitchBend = semitones; }
        void setModWheel (double amount) { modWheel = amount; }
        void gateOff() { gate = false; }

        void noteOn (int note, double noteVelocity)
        {
            // Only a voice that has practically died away jumps to the new pitch; otherwise
            // currentNote stays and glides to targetNote. ampLevel is left alone, so a new attack
            // climbs from the present level, while envLevel restarts at 1 on every note.
            if (ampLevel < 0.0001)
                currentNote = note;
            targetNote = note;
            envLevel = 1.0;
            velocity = noteVelocity;
            gate = true;
            attacking = true;
        }

        StereoFrame renderFrame()
        {
            // An 8 ms time constant: at 48 kHz each frame covers 1/384 of the remaining distance.
            const auto coef = static_cast<float> (1.0 / (0.008 * sampleRate));
            for (int i = 0; i < parameterCount; ++i)
                smoothed[i] = smoothed[i] + coef * (targets[i] - smoothed[i]);

            // Runs from the top down so that each value is moved before it is overwritten.
            // Stopping at 2 keeps the unsigned k - 2 from wrapping.
            for (std::size_t k = 14; k >= 2; --k)
                history[k] = history[k - 2];
            // The first call makes the older sample, so it goes to index 1 and the newest ends at
            // 0.
            history[1] = renderVoiceSample();
            history[0] = renderVoiceSample();

            // A symmetric half-band filter. The taps add up to 1, so a steady level passes
            // unchanged, and the centre tap equals the sum of the others, which cancels a signal
            // alternating at half the voice rate.
            static constexpr double h[15] = { -0.002, 0, 0.0204, 0, -0.0761, 0, 0.3077, 0.5, 0.3077, 0, -0.0761, 0, 0.0204, 0, -0.002 };
            double y = 0.0;
            for (std::size_t k = 0; k < 15; ++k)
                y += h[k] * history[k];

            const int n = static_cast<int> (echoLine.size());
            const double w = P (28);
            const double t = (0.035 + 0.91 * P (25)) * sampleRate;
            // Adding n keeps the position positive, so the truncation in read rounds down. At the
            // shortest time, 48 kHz and full width, left looks back 1360.8 frames and right
            // 1999.2.
            const double posL = (echoWrite + n) - (1.0 - 0.19 * w) * t;
            const double posR = (echoWrite + n) - (1.0 + 0.19 * w) * t;
            const float dL = read (posL, 0);
            const float dR = read (posR, 1);

            // The squares of the two gains add up to 2, so power stays even as the sound moves. A
            // centred pan gives 1 on both sides.
            const double dryL = std::sqrt (1.0 - w * pan) * y;
            const double dryR = std::sqrt (1.0 + w * pan) * y;

            auto& frame = echoLine[static_cast<std::size_t> (echoWrite)];
            // The repeats cross sides: the right delay feeds the left line and the other way
            // round. tanh bounds what is stored, and 0.94 keeps repeats dying away even with the
            // feedback knob at 1.
            frame[0] = static_cast<float> (std::tanh (0.94 * P (26) * dR + dryL));
            frame[1] = static_cast<float> (std::tanh (0.94 * P (26) * dL + dryR));

            // At full echo mix half of the dry signal remains. The factor 0.92 outside tanh is the
            // output ceiling.
            const auto left = static_cast<float> (0.92 * std::tanh (((1.0 - 0.5 * P (27)) * dryL + P (27) * dL) * 1.45 * P (29)));
            const auto right = static_cast<float> (0.92 * std::tanh (((1.0 - 0.5 * P (27)) * dryR + P (27) * dR) * 1.45 * P (29)));
            echoWrite = (echoWrite + 1) % n;
            return { left, right };
        }

        double renderVoiceSample()
        {
            // The voice rate. The one-pole steps below divide by tau * r + 1, and the added 1
            // keeps even a very short time from overshooting.
            const double r = 2.0 * sampleRate;

            const double g = P (7);
            currentNote = currentNote + (targetNote - currentNote) / ((0.32 * (g * g) + 0.00003) * r + 1.0);

            double target = 0.0;
            double tau = 0.0;
            if (gate && attacking)
            {
                // The attack aims at 1.01 because a one-pole step towards 1 would only creep up on
                // it and might never end the stage. The square is taken in float before widening,
                // which rounds differently from a square in double.
                const float a = smoothed[16];
                target = 1.01;
                tau = static_cast<double> (a * a) + 0.0007;
            }
            else if (gate)
            {
                const double d = P (17);
                target = P (18);
                tau = 1.6 * (d * d) + 0.006;
            }
            else
            {
                // target keeps its initial 0 here, so release falls to silence.
                const double rl = P (19);
                tau = 2.6 * (rl * rl) + 0.006;
            }
            ampLevel = ampLevel + (target - ampLevel) / (tau * r + 1.0);
            if (ampLevel >= 1.0)
                attacking = false;

            const double envTime = P (20);
            envLevel = envLevel - envLevel / ((1.8 * (envTime * envTime) + 0.005) * r + 1.0);

            const float tenA = 10.0f * smoothed[22];
            const double fA = 0.025 * static_cast<double> (std::exp2 (tenA));
            lfoAPhase = frac (lfoAPhase + fA / r);
            // The knob snaps to nine rates, from 1/16 to 16 cycles per beat; position 4 gives one
            // cycle per beat, or 2 Hz at 120 bpm.
            const float j = std::round (smoothed[23] * 8.0f);
            const double mB = std::exp2 (static_cast<double> (j) - 4.0);
            lfoBPhase = lfoBPhase + (tempo / 60.0) * mB / r;
            if (lfoBPhase >= 1.0)
            {
                lfoBPhase -= 1.0;
                // This draw comes before the noise draw of the same sample, and swapping them
                // would change both sequences.
                holdValue = draw();
            }
            holdSmoothed = holdSmoothed + (holdValue - holdSmoothed) / (0.22 * r + 1.0);

            const double sources[8] = { std::sin (2.0 * std::numbers::pi * lfoAPhase),
                                        1.0 - 4.0 * std::abs (lfoBPhase - 0.5),
                                        holdValue, envLevel, velocity, modWheel,
                                        static_cast<double> (2.0f * smoothed[30] - 1.0f),
                                        static_cast<double> (2.0f * smoothed[31] - 1.0f) };
            // The depth from source s to destination d is at 32 + 8 * s + d, so source 2 to
            // destination 1 is 49.
            double m[8] = {};
            for (int d = 0; d < 8; ++d)
                for (int s = 0; s < 8; ++s)
                    m[d] += P (32 + 8 * s + d) * sources[s];
            pan = pan + (std::clamp (m[7], -1.0, 1.0) - pan) / (0.003 * r + 1.0);

            const double semis = currentNote - 69.0 + pitchBend + 12.0 * m[0] + 0.23 * P (24) * holdSmoothed;
            // 220 / sampleRate is 440 Hz over the doubled rate, the phase step of note 69.
            const double base = (220.0 / sampleRate) * std::exp2 (semis / 12.0);
            const float k = std::round (48.0f * smoothed[2]) - 24.0f;
            const double fine = (P (3) - 0.5) * 0.8;
            const double ratio = std::exp2 ((static_cast<double> (k) + fine) / 12.0);
            // The lower limit keeps blep from dividing by zero. The upper one keeps the corrected
            // zones at both ends of the cycle apart, and narrower than the smallest pulse width of
            // 0.23.
            const double dtB = std::clamp (ratio * base, 0.000001, 0.21);
            const double pw = 0.23 + 0.54 * P (21);
            // Oscillator B comes first because its output bends the phase step of oscillator A.
            const double oscB = wave (oscBPhase, dtB, P (1), pw);
            const double fm = std::clamp (P (8) + m[2], 0.0, 1.0);
            const double dtA = std::clamp (base * (1.0 + 3.0 * fm * oscB), 0.000001, 0.21);
            const double shapeA = std::clamp (P (0) + m[1], 0.0, 1.0);
            const double oscA = wave (oscAPhase, dtA, shapeA, pw);
            oscAPhase = frac (oscAPhase + dtA);
            oscBPhase = frac (oscBPhase + dtB);
            subPhase = frac (subPhase + 0.5 * base);
            const double sub = std::sin (2.0 * std::numbers::pi * subPhase);
            // Drawn even when the noise level is zero, so that knob does not shift the random
            // sequence.
            const double noise = draw();
            const double mix = P (5) * sub + (1.0 - P (9)) * (oscA + P (4) * (oscB - oscA)) + 1.6 * P (9) * oscA * oscB + P (6) * noise;

            const double f = std::clamp (P (10) + m[3], 0.0, 1.0);
            const double folded = mix + f * (std::sin ((1.0 + 7.0 * f) * mix) - mix);
            const double driven = folded * static_cast<double> (1.0f + 4.0f * smoothed[11]);
            const double fb = std::clamp (P (15) + m[6], 0.0, 1.0);
            // Feedback uses the output of the previous sample, since this one is not known yet.
            const double in = std::tanh (driven + 1.55 * fb * coreOutput);
            const double u = std::clamp (P (12) + 0.59 * m[4], 0.0, 1.0);
            // At note 48 the cutoff spans 32 Hz to about 20 kHz, and it rises one octave for every
            // 60 semitones.
            const double fc = 32.0 * std::exp2 (9.3 * u + (currentNote - 48.0) / 60.0);
            const double gain = std::tan (std::numbers::pi / 2.0 * std::min (0.43, fc / sampleRate));
            const double damping = 2.0 - 1.94 * std::clamp (P (13) + m[5], 0.0, 1.0);
            const double s1 = svfState1;
            const double s2 = svfState2;
            // Solves the filter's loop within the sample, from the two states saved before either
            // is updated.
            const double band = (gain * (in - s2) + s1) / (1.0 + gain * (gain + damping));
            svfState1 = 2.0 * band - s1;
            const double low = s2 + gain * band;
            svfState2 = 2.0 * low - s2;
            const double out = std::tanh ((low + P (14) * (band - low)) * (0.65 + 0.35 * damping));
            coreOutput = out;
            // Follows the slow average of the output, which is subtracted below to remove any
            // constant offset.
            dcState = dcState + (out - dcState) / (0.012 * r + 1.0);
            return (0.36 + 0.64 * velocity) * ampLevel * (out - dcState);
        }

    private:
        double P (int k) const { return smoothed[k]; }

        static double frac (double x) { return x - std::floor (x); }

        double draw()
        {
            // The state must never be zero, or the shifts would return zero for ever. The result
            // lies between -1 and 1.
            rngState ^= rngState << 13;
            rngState ^= rngState >> 17;
            rngState ^= rngState << 5;
            return rngState * (1.0 / 2147483648.0) - 1.0;
        }

        // Smooths a jump within one phase step on either side of the wrap: -1 at t = 0 and nearly
        // 1 just before t = 1, so the saw meets at 0 from both sides.
        static double blep (double t, double dt)
        {
            if (t < dt)
                return -((t / dt - 1.0) * (t / dt - 1.0));
            if (t > 1.0 - dt)
                return ((t - 1.0) / dt + 1.0) * ((t - 1.0) / dt + 1.0);
            return 0.0;
        }

        // Fades from sine at shape 0 through saw at 0.5 to pulse at 1. Subtracting 2 * pw - 1
        // takes away the mean an uneven pulse would have.
        static double wave (double p, double dt, double shape, double pw)
        {
            const double saw = 2.0 * p - 1.0 - blep (p, dt);
            if (shape < 0.5)
                return (1.0 - 2.0 * shape) * std::sin (2.0 * std::numbers::pi * p) + 2.0 * shape * saw;
            const double pulse = (p < pw ? 1.0 : -1.0) + blep (p, dt) - blep (frac (p - pw), dt) - (2.0 * pw - 1.0);
            return (2.0 * shape - 1.0) * pulse + (2.0 - 2.0 * shape) * saw;
        }

        float read (double pos, int side) const
        {
            const int n = static_cast<int> (echoLine.size());
            const int i = static_cast<int> (pos);
            const auto fr = static_cast<float> (pos - i);
            return (1.0f - fr) * echoLine[static_cast<std::size_t> (i % n)][static_cast<std::size_t> (side)]
                 + fr * echoLine[static_cast<std::size_t> ((i + 1) % n)][static_cast<std::size_t> (side)];
        }

        Patch smoothed {};
        Patch targets {};
        double sampleRate = 48000.0;
        double tempo = 120.0;
        double pitchBend = 0.0;
        double modWheel = 0.0;
        double velocity = 0.0;
        double targetNote = 48.0;
        double currentNote = 48.0;
        double ampLevel = 0.0;
        double envLevel = 0.0;
        double oscAPhase = 0.0;
        double oscBPhase = 0.0;
        double subPhase = 0.0;
        double lfoAPhase = 0.0;
        double lfoBPhase = 0.0;
        double holdValue = 0.0;
        double holdSmoothed = 0.0;
        double svfState1 = 0.0;
        double svfState2 = 0.0;
        double coreOutput = 0.0;
        double dcState = 0.0;
        double pan = 0.0;
        bool gate = false;
        bool attacking = false;
        std::uint32_t rngState = 1234567u;
        std::vector<std::array<float, 2>> echoLine;
        int echoWrite = 0;
        std::array<double, 15> history {};
    };
}
