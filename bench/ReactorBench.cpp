#include "BenchMeasure.h"
#include "HeavyPatches.h"
#include "Reactor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>


using namespace dorva;

// The audio callback as a host calls it: 48 kHz, blocks of 512, a held note, for program 0,
// the heavy patch and the heaviest, and for a note released long ago whose echo dies away.

namespace
{
    constexpr int benchBlock = 512;
    constexpr int heldNote = 48;
    constexpr int settleBlocks = 10;

    class Instrument
    {
    public:
        explicit Instrument (const Patch& patch)
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.setParameterValue (i, patch[i]);
            reactor.prepareToPlay (benchRate, benchBlock);
        }

        void play (const juce::MidiMessage& message, int blocks)
        {
            midi.addEvent (message, 0);
            for (int b = 0; b < blocks; ++b)
                process();
        }

        void process()
        {
            reactor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

    private:
        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        juce::AudioBuffer<float> buffer { 2, benchBlock };
        juce::MidiBuffer midi;
    };

    void measure (benchmark::State& state, Instrument& instrument)
    {
        measureFrames (state, benchBlock, [&] { instrument.process(); });
    }

    void holding (benchmark::State& state, const Patch& patch)
    {
        Instrument instrument (patch);
        instrument.play (juce::MidiMessage::noteOn (1, heldNote, static_cast<juce::uint8> (100)), settleBlocks);
        measure (state, instrument);
    }

    void program0Held (benchmark::State& state) { holding (state, defaultPatch()); }
    void heavyHeld (benchmark::State& state) { holding (state, heavyPatch()); }
    void worstHeld (benchmark::State& state) { holding (state, worstPatch()); }

    // The heavy patch, its note released state.range (0) seconds ago.
    void heavyReleased (benchmark::State& state)
    {
        Instrument instrument (heavyPatch());
        instrument.play (juce::MidiMessage::noteOn (1, heldNote, static_cast<juce::uint8> (100)), settleBlocks);
        const auto blocksReleased = static_cast<int> (static_cast<double> (state.range (0)) * benchRate / benchBlock);
        instrument.play (juce::MidiMessage::noteOff (1, heldNote), blocksReleased);
        measure (state, instrument);
    }
}

BENCHMARK (program0Held);
BENCHMARK (heavyHeld);
BENCHMARK (worstHeld);
BENCHMARK (heavyReleased)->Arg (0)->Arg (5)->Arg (30)->Arg (90);

BENCHMARK_MAIN();
