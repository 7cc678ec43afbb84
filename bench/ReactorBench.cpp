#include "Reactor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The audio callback as a host calls it: 48 kHz, blocks of 512, a held note.

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 512;

    void reportPerFrame (benchmark::State& state, std::int64_t frames)
    {
        state.SetItemsProcessed (frames);
        state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (frames) * 1e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (frames) / benchRate,
                                                           benchmark::Counter::kIsRate);
    }

    void processBlockHoldingANote (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        reactor.prepareToPlay (benchRate, benchBlock);

        juce::AudioBuffer<float> buffer (2, benchBlock);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)), 0);
        reactor.processBlock (buffer, midi);

        std::int64_t frames = 0;
        for (auto _ : state)
        {
            reactor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            frames += benchBlock;
        }

        reportPerFrame (state, frames);
    }
}

BENCHMARK (processBlockHoldingANote)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
