#include "ProgramGenerator.h"

#include "FactoryPrograms.h"
#include "ProgramBank.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>

namespace dorva
{
    namespace ProgramBank
    {
        namespace
        {
            // The variations form a 4 x 4 grid: e is the column (v mod 4), f the column scaled to
            // [0, 1], m the row scaled to [0, 1]; l walks the 16 variations in steps of 7 so that
            // it does not follow the grid.
            constexpr int gridSide = 4;
            constexpr int scatterStride = 7;

            // Semitone offset of each variation, spread over the INTERVAL knob's four octaves.
            constexpr int semitoneOffsets[variationCount] = { 0, 7, -12, 12, 19, 24, -5, 2, 0, -7, 12, 5, 7, 17, 0, -12 };

            // LFO B rates come in steps of an eighth of the knob.
            constexpr float lfoBStep = 0.125f;
            constexpr int lfoBCycleLength = 6;
            constexpr float lfoBCycleStart = 2.0f;
            constexpr float lfoBColumnStart = 4.0f;

            struct Variation
            {
                int v;
                int e;
                int s;
                float f;
                float m;
                float l;
                float oneMinusF;
            };

            Variation makeVariation (int v) noexcept
            {
                Variation x {};
                x.v = v;
                x.e = v % gridSide;
                x.s = semitoneOffsets[static_cast<std::size_t> (v)];
                x.f = static_cast<float> (x.e) / static_cast<float> (gridSide - 1);
                x.m = static_cast<float> (v / gridSide) / static_cast<float> (gridSide - 1);
                x.l = static_cast<float> ((scatterStride * v) % variationCount) / static_cast<float> (variationCount - 1);
                x.oneMinusF = 1.0f - x.f;
                return x;
            }

            enum class Variable { f, m, l, oneMinusF };

            enum class Rule
            {
                constant,       // choices[0]
                linear,         // scale x variable + offset, in double, rounded once
                oddEven,        // choices[0] for odd variations, choices[1] for even ones
                byColumn,       // choices[e]
                semitones,      // (s + 24) / 48
                semitoneSpread, // (24 + |s|) / 48
                lfoBCycle,      // (v mod 6 + 2) x 0.125
                lfoBColumn      // (e + 4) x 0.125
            };

            struct Term
            {
                Rule rule;
                Variable variable;
                double scale;
                double offset;
                std::array<float, gridSide> choices;
            };

            constexpr Term constant (float value) noexcept { return { Rule::constant, Variable::f, 0.0, 0.0, { value } }; }
            constexpr Term linear (Variable variable, double scale, double offset = 0.0) noexcept { return { Rule::linear, variable, scale, offset, {} }; }
            constexpr Term oddEven (float odd, float even) noexcept { return { Rule::oddEven, Variable::f, 0.0, 0.0, { odd, even } }; }
            constexpr Term byColumn (std::array<float, gridSide> values) noexcept { return { Rule::byColumn, Variable::f, 0.0, 0.0, values }; }
            constexpr Term rule (Rule r) noexcept { return { r, Variable::f, 0.0, 0.0, {} }; }

            float valueOf (Variable variable, const Variation& x) noexcept
            {
                switch (variable)
                {
                    case Variable::f: return x.f;
                    case Variable::m: return x.m;
                    case Variable::l: return x.l;
                    case Variable::oneMinusF: return x.oneMinusF;
                }
                return 0.0f;
            }

            float evaluate (const Term& term, const Variation& x) noexcept
            {
                switch (term.rule)
                {
                    case Rule::constant: return term.choices[0];
                    case Rule::linear: return static_cast<float> (term.scale * static_cast<double> (valueOf (term.variable, x)) + term.offset);
                    case Rule::oddEven: return term.choices[x.v % 2 == 1 ? 0u : 1u];
                    case Rule::byColumn: return term.choices[static_cast<std::size_t> (x.e)];
                    case Rule::semitones: return intervalValue (static_cast<float> (x.s));
                    case Rule::semitoneSpread: return intervalValue (static_cast<float> (std::abs (x.s)));
                    case Rule::lfoBCycle: return (static_cast<float> (x.v % lfoBCycleLength) + lfoBCycleStart) * lfoBStep;
                    case Rule::lfoBColumn: return (static_cast<float> (x.e) + lfoBColumnStart) * lfoBStep;
                }
                return 0.0f;
            }

            struct Setting
            {
                int index;
                Term term;
            };

            struct Category
            {
                int baseProgram;
                float levelFactor;
                std::span<const Setting> settings;
            };

            using enum Variable;
            using namespace knob;

            constexpr int lfoACell (int d) noexcept { return matrixIndex (source::lfoA, d); }
            constexpr int lfoBCell (int d) noexcept { return matrixIndex (source::lfoB, d); }
            constexpr int sampleHoldCell (int d) noexcept { return matrixIndex (source::sampleHold, d); }
            constexpr int envCell (int d) noexcept { return matrixIndex (source::env, d); }
            constexpr int velCell (int d) noexcept { return matrixIndex (source::vel, d); }
            constexpr int modCell (int d) noexcept { return matrixIndex (source::mod, d); }

            // Set in every category before the category's own values.
            constexpr Setting commonSettings[] = {
                { shapeA, linear (f, 0.84, 0.08) },
                { shapeB, linear (l, -0.83, 0.9) },
                { interval, rule (Rule::semitones) },
                { fine, linear (m, 0.24, 0.48) },
                { balance, linear (m, 0.46, 0.15) },
                { cutoff, linear (l, 0.32, 0.3) },
                { res, linear (f, 0.46, 0.23) },
                { decay, linear (m, 0.43, 0.18) },
                { envTime, linear (l, 0.43, 0.14) },
                { lfoA, linear (f, 0.42, 0.15) },
                { lfoB, rule (Rule::lfoBCycle) },
                { time, linear (m, 0.55, 0.12) },
                { echoMix, linear (f, 0.23, 0.08) },
                { level, constant (0.51f) },
                { lfoACell (destination::shape), linear (m, 0.26, 0.08) },
                { lfoBCell (destination::pan), linear (l, 0.35, 0.08) },
                { envCell (destination::cut), linear (oneMinusF, 0.57, 0.27) },
            };

            constexpr Setting subBass[] = {
                { shapeA, linear (f, 0.21, 0.015) },
                { balance, linear (m, 0.14, 0.05) },
                { sub, linear (l, 0.4, 0.47) },
                { cutoff, linear (m, 0.12, 0.22) },
                { echoMix, constant (0.0f) },
                { level, constant (0.41f) },
                { envCell (destination::cut), linear (l, 0.24, 0.13) },
            };

            constexpr Setting acid[] = {
                { shapeA, oddEven (0.5f, 0.95f) },
                { balance, constant (0.03f) },
                { glide, linear (m, 0.4, 0.09) },
                { drive, linear (f, 0.59, 0.23) },
                { cutoff, linear (l, 0.19, 0.23) },
                { res, linear (m, 0.18, 0.74) },
                { envCell (destination::cut), constant (0.88f) },
            };

            constexpr Setting dub[] = {
                { cutoff, linear (m, 0.18, 0.29) },
                { attack, constant (0.01f) },
                { sustain, constant (0.13f) },
                { release, linear (f, 0.3, 0.32) },
                { echoFb, linear (l, 0.2, 0.61) },
                { echoMix, constant (0.51f) },
                { lfoACell (destination::cut), constant (0.14f) },
            };

            constexpr Setting fmBells[] = {
                { shapeA, constant (0.0f) },
                { shapeB, constant (0.0f) },
                { interval, rule (Rule::semitoneSpread) },
                { fm, linear (f, 0.21, 0.06) },
                { ring, linear (l, 0.48, 0.1) },
                { cutoff, constant (0.69f) },
                { release, linear (m, 0.36, 0.44) },
                { envCell (destination::fm), linear (m, 0.57, 0.29) },
            };

            constexpr Setting metal[] = {
                { noise, constant (0.08f) },
                { ring, linear (f, 0.27, 0.69) },
                { fold, linear (m, 0.55, 0.36) },
                { lpBp, linear (l, 0.46, 0.52) },
                { sustain, constant (0.19f) },
                { envCell (destination::pitch), linear (l, 0.24) },
            };

            constexpr Setting kicks[] = {
                { shapeA, linear (f, 0.09, 0.01) },
                { balance, constant (0.03f) },
                { sub, constant (0.47f) },
                { noise, linear (l, 0.035) },
                { drive, linear (l, 0.8, 0.1) },
                { cutoff, constant (0.34f) },
                { res, constant (0.22f) },
                { lpBp, constant (0.0f) },
                { decay, linear (m, 0.2, 0.26) },
                { envTime, linear (f, 0.15, 0.045) },
                { echoMix, constant (0.0f) },
                { level, constant (0.6f) },
                { sampleHoldCell (destination::cut), constant (0.0f) },
                { envCell (destination::pitch), constant (1.0f) },
                { velCell (destination::pitch), linear (l, 0.33) },
            };

            constexpr Setting percussion[] = {
                { noise, linear (m, 0.65, 0.14) },
                { res, constant (0.77f) },
                { lpBp, linear (f, 0.4, 0.59) },
                { decay, linear (l, 0.23, 0.14) },
                { envTime, linear (m, 0.25, 0.06) },
                { level, constant (0.69f) },
                { sampleHoldCell (destination::pitch), linear (f, 0.26) },
            };

            constexpr Setting pulses[] = {
                { shapeA, constant (0.97f) },
                { sustain, constant (0.8f) },
                { pulse, linear (m, 0.88, 0.05) },
                { lfoB, rule (Rule::lfoBColumn) },
                { lfoBCell (destination::cut), linear (f, 0.4, 0.48) },
                { sampleHoldCell (destination::shape), linear (l, 0.22) },
            };

            constexpr Setting leads[] = {
                { glide, linear (m, 0.38, 0.24) },
                { fold, linear (l, 0.32) },
                { sustain, constant (0.76f) },
                { lfoA, constant (0.76f) },
                { lfoACell (destination::pitch), linear (f, 0.012) },
                { modCell (destination::cut), constant (0.68f) },
            };

            constexpr Setting drones[] = {
                { feedback, linear (m, 0.41, 0.44) },
                { attack, linear (f, 0.23, 0.32) },
                { sustain, constant (0.94f) },
                { release, constant (0.79f) },
                { lfoA, linear (l, 0.18, 0.08) },
                { drift, constant (0.85f) },
                { lfoACell (destination::fb), constant (0.35f) },
                { lfoBCell (destination::fm), constant (0.16f) },
            };

            constexpr Setting noiseSounds[] = {
                { noise, linear (l, 0.25, 0.75) },
                { res, linear (f, 0.28, 0.64) },
                { lpBp, constant (0.94f) },
                { attack, linear (m, 0.12) },
                { sustain, constant (0.56f) },
                { level, constant (0.61f) },
                { lfoACell (destination::cut), constant (0.42f) },
                { sampleHoldCell (destination::cut), linear (l, 0.23) },
            };

            constexpr Setting rhythmicFm[] = {
                { shapeA, constant (0.06f) },
                { fm, constant (0.29f) },
                { sustain, constant (0.74f) },
                { lfoB, rule (Rule::lfoBColumn) },
                { lfoBCell (destination::fm), constant (0.66f) },
                { lfoBCell (destination::cut), constant (0.53f) },
                { sampleHoldCell (destination::cut), linear (m, 0.34) },
            };

            constexpr Setting strings[] = {
                { shapeA, constant (0.5f) },
                { shapeB, linear (f, 0.44, 0.48) },
                { interval, oddEven (0.5f, 0.75f) },
                { fine, linear (m, 0.28, 0.61) },
                { fm, constant (0.012f) },
                { cutoff, linear (l, 0.18, 0.46) },
                { attack, linear (l, 0.22, 0.22) },
                { sustain, constant (0.82f) },
                { release, constant (0.62f) },
                { drift, constant (0.51f) },
                { lfoACell (destination::pitch), constant (0.008f) },
            };

            constexpr Setting organ[] = {
                { shapeA, constant (0.025f) },
                { shapeB, linear (f, 0.13) },
                { interval, byColumn ({ 0.5f, 0.75f, 0.895833f, 1.0f }) },
                { balance, linear (m, 0.36, 0.41) },
                { sub, constant (0.24f) },
                { fm, linear (l, 0.02) },
                { cutoff, constant (0.65f) },
                { sustain, constant (0.89f) },
                { release, constant (0.22f) },
                { lfoBCell (destination::pan), constant (0.62f) },
            };

            constexpr Setting wavefold[] = {
                { shapeA, linear (f, 0.14) },
                { fm, constant (0.17f) },
                { ring, linear (m, 0.27) },
                { fold, linear (l, 0.5, 0.48) },
                { cutoff, linear (f, 0.25, 0.46) },
                { feedback, constant (0.31f) },
                { lfoACell (destination::fold), constant (0.44f) },
                { envCell (destination::fold), linear (m, 0.46) },
            };

            constexpr Setting space[] = {
                { ring, linear (f, 0.32) },
                { attack, linear (m, 0.31, 0.15) },
                { release, constant (0.83f) },
                { lfoB, constant (0.25f) },
                { echoFb, linear (f, 0.17, 0.72) },
                { echoMix, constant (0.64f) },
                { width, constant (1.0f) },
                { lfoACell (destination::pan), constant (0.74f) },
                { sampleHoldCell (destination::fm), linear (l, 0.23) },
            };

            constexpr Category categories[categoryCount] = {
                { 5, 0.84f, subBass },
                { 1, 1.08f, acid },
                { 0, 1.18f, dub },
                { 2, 1.2f, fmBells },
                { 4, 1.42f, metal },
                { 3, 1.0f, kicks },
                { 3, 1.26f, percussion },
                { 6, 0.77f, pulses },
                { 0, 0.81f, leads },
                { 7, 0.72f, drones },
                { 3, 1.08f, noiseSounds },
                { 2, 0.91f, rhythmicFm },
                { 7, 0.8f, strings },
                { 5, 0.69f, organ },
                { 4, 1.0f, wavefold },
                { 7, 0.94f, space },
            };

            void apply (Patch& patch, std::span<const Setting> settings, const Variation& variation) noexcept
            {
                for (const auto& setting : settings)
                    patch[setting.index] = evaluate (setting.term, variation);
            }
        }

        Patch generatedProgram (int category, int variation) noexcept
        {
            const auto& c = categories[static_cast<std::size_t> (category)];
            const auto terms = makeVariation (variation);

            Patch patch = factoryProgram (c.baseProgram);
            apply (patch, commonSettings, terms);
            apply (patch, c.settings, terms);
            patch[knob::level] *= c.levelFactor;
            return patch;
        }
    }
}
