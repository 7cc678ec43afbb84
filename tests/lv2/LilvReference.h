#pragma once

// What the instance plays through our lilv host, and the same played by a Reactor of the test's
// own, driven as the renderer drives it (dorva-render): the program loaded or the values set,
// then prepared, then the blocks with their notes. Both sides take the same steps: a block's
// port values (the host's) before it, its MIDI at its frames.

#include "LilvHost.h"
#include "TempoHead.h"

#include "Reactor.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace dorva::lilvhost
{
    struct Step
    {
        std::uint32_t frames = Instance::defaultBlock;
        std::vector<MidiEvent> midi;
        std::vector<std::pair<int, float>> ports; // set before the block
    };

    // Both channels, one block after the other.
    using Samples = std::vector<float>;

    inline MidiEvent noteOn (int note, std::int64_t frame = 0) { return { frame, { 0x90, static_cast<std::uint8_t> (note), 100 } }; }
    inline MidiEvent noteOff (int note, std::int64_t frame = 0) { return { frame, { 0x80, static_cast<std::uint8_t> (note), 0 } }; }

    // A note held from the first sample, then blocks of the default size.
    inline std::vector<Step> heldNote (int blocks, int note = 57)
    {
        std::vector<Step> steps (static_cast<std::size_t> (blocks));
        steps[0].midi.push_back (noteOn (note));
        return steps;
    }

    inline Samples play (Instance& instance, const std::vector<Step>& steps)
    {
        Samples out;
        for (const auto& step : steps)
        {
            for (const auto& [index, value] : step.ports)
                instance.control (index) = value;
            instance.run (step.frames, step.midi);
            out.insert (out.end(), instance.left().begin(), instance.left().begin() + step.frames);
            out.insert (out.end(), instance.right().begin(), instance.right().begin() + step.frames);
        }
        return out;
    }

    // The Reactor as set up by setUp (a program loaded, a state restored), prepared, then played;
    // a port value reaches it as a host's automation reaches the VST3.
    template <typename SetUp>
    Samples playReference (const std::vector<Step>& steps, SetUp&& setUp, std::optional<double> tempo = std::nullopt,
                           double rate = Instance::defaultRate)
    {
        Reactor reactor;
        setUp (reactor);
        TempoHead head (tempo);
        if (tempo.has_value())
            reactor.setPlayHead (&head);
        reactor.setRateAndBufferSizeDetails (rate, Instance::defaultBlock);
        reactor.prepareToPlay (rate, Instance::defaultBlock);

        Samples out;
        for (const auto& step : steps)
        {
            for (const auto& [index, value] : step.ports)
            {
                auto& parameter = reactor.parameter (index);
                static_cast<juce::AudioProcessorParameter&> (parameter).setValue (parameter.convertTo0to1 (value));
            }

            juce::AudioBuffer<float> buffer (2, static_cast<int> (step.frames));
            juce::MidiBuffer midi;
            for (const auto& e : step.midi)
                midi.addEvent (e.bytes.data(), static_cast<int> (e.bytes.size()), static_cast<int> (e.frame));
            reactor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + step.frames);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + step.frames);
        }
        reactor.setPlayHead (nullptr);
        return out;
    }

    // How many samples differ in their bits, and the first of them.
    struct Difference
    {
        std::size_t count = 0;
        std::size_t first = 0;
    };

    inline Difference differenceOf (const Samples& a, const Samples& b)
    {
        Difference d;
        d.first = a.size();
        for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            if (std::bit_cast<std::uint32_t> (a[i]) != std::bit_cast<std::uint32_t> (b[i]))
            {
                d.first = std::min (d.first, i);
                ++d.count;
            }
        d.count += std::max (a.size(), b.size()) - std::min (a.size(), b.size());
        return d;
    }

    inline double energyOf (const Samples& s)
    {
        double e = 0.0;
        for (const float x : s)
            e += static_cast<double> (x) * x;
        return e;
    }
}
