#include "HostedPlugin.h"
#include "Patch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <cmath>

// Playing the hosted instrument with notes, as a DAW's audio thread does.

TEST_F (HostedPlugin, PreparesAndPlaysBlocksWithNotes)
{
    plugin->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (int b = 0; b < 200; ++b)
    {
        midi.clear();
        if (b % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b / 20, static_cast<juce::uint8> (100)), b % block);
        if (b % 20 == 10)
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + b / 20), 17);

        buffer.clear();
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                ASSERT_LE (std::abs (s), 0.92f);
            }
    }

    plugin->releaseResources();
}

namespace
{
    // A plain sine from oscillator A alone: no sub, noise, FM, ring, fold, drive, feedback,
    // modulation, drift or echo, the filter wide open, a flat envelope.
    class HostedSine : public HostedPlugin
    {
    protected:
        static constexpr int note = 57; // 220 Hz
        static constexpr double noteHz = 220.0;

        void SetUp() override
        {
            HostedPlugin::SetUp();
            ASSERT_NE (plugin, nullptr);

            for (int i = firstMatrixIndex; i < parameterCount; ++i)
                setPlain (i, 0.0f);

            const std::pair<int, float> sine[] = {
                { knob::shapeA, 0.0f }, { knob::balance, 0.0f }, { knob::sub, 0.0f }, { knob::noise, 0.0f },
                { knob::glide, 0.0f }, { knob::fm, 0.0f }, { knob::ring, 0.0f }, { knob::fold, 0.0f },
                { knob::drive, 0.0f }, { knob::cutoff, 1.0f }, { knob::res, 0.0f }, { knob::lpBp, 0.0f },
                { knob::feedback, 0.0f }, { knob::attack, 0.0f }, { knob::sustain, 1.0f }, { knob::release, 0.0f },
                { knob::drift, 0.0f }, { knob::echoMix, 0.0f }, { knob::width, 0.0f }, { knob::level, 0.4f },
            };
            for (const auto& [index, value] : sine)
                setPlain (index, value);

            plugin->prepareToPlay (rate, block);
            buffer.setSize (2, block);
            render (1); // the parameter changes reach the processor with the first block
            plugin->prepareToPlay (rate, block);
        }

        void setPlain (int index, float plain)
        {
            parameter (index).setValueNotifyingHost (isMatrixIndex (index) ? (plain + 1.0f) / 2.0f : plain);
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
                plugin->processBlock (buffer, midi);
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            }
        }

        // The frequency from the rising zero crossings, interpolated between samples.
        double measuredHz() const
        {
            double first = -1.0;
            double last = -1.0;
            int cycles = -1;
            for (std::size_t i = 1; i < left.size(); ++i)
                if (left[i - 1] < 0.0f && left[i] >= 0.0f)
                {
                    const double at = static_cast<double> (i - 1) + left[i - 1] / (left[i - 1] - left[i]);
                    if (first < 0.0)
                        first = at;
                    last = at;
                    ++cycles;
                }
            return cycles > 0 ? cycles * rate / (last - first) : 0.0;
        }

        double peak() const
        {
            float p = 0.0f;
            for (float s : left)
                p = std::max (p, std::abs (s));
            return p;
        }

        static double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }

        juce::AudioBuffer<float> buffer;
        std::vector<float> left;
        static constexpr int secondOfBlocks = static_cast<int> (rate) / block;
    };
}

TEST_F (HostedSine, AHeldNoteSoundsAtItsPitch)
{
    render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)) });
    render (secondOfBlocks);
    EXPECT_GT (peak(), 0.1);
    EXPECT_NEAR (cents (measuredHz(), noteHz), 0.0, 0.05);
}

TEST_F (HostedSine, ThePitchWheelAtTheTopRaisesByJustUnderTwoSemitones)
{
    render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)),
                 juce::MidiMessage::pitchWheel (1, 16383) });
    render (secondOfBlocks);
    // 8191/4096 semitones lies 0.024 cents below two: the tolerance tells them apart.
    EXPECT_NEAR (cents (measuredHz(), noteHz), 100.0 * 8191.0 / 4096.0, 0.01);
}

TEST_F (HostedSine, TheModWheelArrives)
{
    // MOD > PITCH at 1/12 of an octave: the full wheel raises by one semitone.
    setPlain (matrixIndex (source::mod, destination::pitch), 1.0f / 12.0f);
    render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)),
                 juce::MidiMessage::controllerEvent (1, 1, 127) });
    render (secondOfBlocks);
    EXPECT_NEAR (cents (measuredHz(), noteHz), 100.0, 0.05);
}

TEST_F (HostedSine, AllNotesOffReleasesTheHeldNote)
{
    render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)) });
    render (8);
    EXPECT_GT (peak(), 0.1);

    render (secondOfBlocks / 4, { juce::MidiMessage::allNotesOff (1) });
    render (4);
    EXPECT_LT (peak(), 1.0e-4);
}
