#pragma once

// A plain sine from oscillator A alone, set through a host's parameters, and what is measured
// on the rendered left channel: the pitch from the rising zero crossings and the peak.

#include "Parameters.h"
#include "Patch.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <cmath>

namespace dorva
{
    namespace sine
    {
        inline constexpr int note = 57; // 220 Hz
        inline constexpr double noteHz = 220.0;

        // No sub, noise, FM, ring, fold, drive, feedback, modulation, drift or echo, the filter wide
        // open, a flat envelope. Every depth is 0 besides these.
        inline constexpr std::pair<int, float> knobs[] = {
            { knob::shapeA, 0.0f }, { knob::balance, 0.0f }, { knob::sub, 0.0f }, { knob::noise, 0.0f },
            { knob::glide, 0.0f }, { knob::fm, 0.0f }, { knob::ring, 0.0f }, { knob::fold, 0.0f },
            { knob::drive, 0.0f }, { knob::cutoff, 1.0f }, { knob::res, 0.0f }, { knob::lpBp, 0.0f },
            { knob::feedback, 0.0f }, { knob::attack, 0.0f }, { knob::sustain, 1.0f }, { knob::release, 0.0f },
            { knob::drift, 0.0f }, { knob::echoMix, 0.0f }, { knob::width, 0.0f }, { knob::level, 0.4f },
        };

        // The normalised value a host sends for a plain value.
        inline float normalised (int index, float plain)
        {
            return isMatrixIndex (index) ? (plain + 1.0f) / 2.0f : plain;
        }

        // The frequency from the rising zero crossings, interpolated between samples.
        inline double measuredHz (const std::vector<float>& samples, double rate)
        {
            double first = -1.0;
            double last = -1.0;
            int cycles = -1;
            for (std::size_t i = 1; i < samples.size(); ++i)
                if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
                {
                    const double at = static_cast<double> (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
                    if (first < 0.0)
                        first = at;
                    last = at;
                    ++cycles;
                }
            return cycles > 0 ? cycles * rate / (last - first) : 0.0;
        }

        inline double peak (const std::vector<float>& samples)
        {
            float p = 0.0f;
            for (float s : samples)
                p = std::max (p, std::abs (s));
            return p;
        }

        inline double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }
    }

    // A hosted instance set to the sine and played a whole number of blocks at a time. `Hosted` is
    // the fixture that loads the instance: it provides `plugin`, `parameter (index)`, `rate` and
    // `block`.
    template <typename Hosted>
    class SineOn : public Hosted
    {
    protected:
        static constexpr int note = sine::note;
        static constexpr double noteHz = sine::noteHz;
        static constexpr int secondOfBlocks = static_cast<int> (Hosted::rate) / Hosted::block;

        void SetUp() override
        {
            Hosted::SetUp();
            ASSERT_NE (this->plugin, nullptr);

            // JUCE's LV2 host makes a new instance when it prepares, from the port values it has
            // sent: the values are set once it has.
            this->plugin->prepareToPlay (Hosted::rate, Hosted::block);

            for (int i = firstMatrixIndex; i < parameterCount; ++i)
                setPlain (i, 0.0f);

            for (const auto& [index, value] : sine::knobs)
                setPlain (index, value);

            buffer.setSize (2, Hosted::block);
            render (1); // the parameter changes reach the processor with the first block
            this->plugin->prepareToPlay (Hosted::rate, Hosted::block);
        }

        void setPlain (int index, float plain)
        {
            this->parameter (index).setValueNotifyingHost (sine::normalised (index, plain));
        }

        // Renders whole blocks, the messages at the start of the first one.
        void render (int blocks, const std::vector<juce::MidiMessage>& messages = {})
        {
            left.clear();
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    for (const auto& m : messages)
                        midi.addEvent (m, 0);
                buffer.clear();
                this->plugin->processBlock (buffer, midi);
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + Hosted::block);
            }
        }

        double measuredHz() const { return sine::measuredHz (left, Hosted::rate); }
        double peak() const { return sine::peak (left); }
        static double cents (double measured, double expected) { return sine::cents (measured, expected); }

        juce::AudioBuffer<float> buffer;
        std::vector<float> left;
    };
}
