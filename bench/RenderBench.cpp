#include "MemoryRender.h"
#include "MidiBufferFill.h"
#include "MidiFileParser.h"
#include "NoteList.h"
#include "Reactor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

using namespace dorva;

// The render tool's cost for a crowded moment: a MIDI file whose state.range (0) events all
// fall on one tick, read; and those events put into one block and played. Both grow linearly
// with the number of events: the time per event stays flat from a thousand to 300,000.
//
// And the cost of parameter curves: ten seconds of notes rendered into memory as the Python
// module renders them, without curves, then with four parameters moving: ramps between
// breakpoints (the block ends every 32 samples, where the ramps set their values) and steps of
// a value every 100 frames. The goal: four curves cost at most a quarter more than none.

namespace
{
    constexpr int benchBlock = 512;
    constexpr double longest = 21600.0;

    // Pairs of note-on and note-off over the keys, all at tick 0.
    std::vector<std::uint8_t> crowdedFile (std::int64_t events)
    {
        std::vector<std::uint8_t> body;
        for (std::int64_t i = 0; i < events / 2; ++i)
        {
            const auto key = static_cast<std::uint8_t> (i % 128);
            body.insert (body.end(), { 0x00, 0x90, key, 0x40, 0x00, 0x80, key, 0x00 });
        }

        std::vector<std::uint8_t> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0, 'M', 'T', 'r', 'k' };
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back (static_cast<std::uint8_t> (body.size() >> shift));
        file.insert (file.end(), body.begin(), body.end());
        return file;
    }

    void perEvent (benchmark::State& state)
    {
        state.counters["ns_per_event"] = benchmark::Counter (static_cast<double> (state.range (0)),
                                                             benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
    }

    void crowdedFileRead (benchmark::State& state)
    {
        const auto file = crowdedFile (state.range (0));
        for (auto _ : state)
            benchmark::DoNotOptimize (parseMidiFile (file.data(), file.size(), longest));
        perEvent (state);
    }

    void crowdedBlockPlayed (benchmark::State& state)
    {
        const auto file = crowdedFile (state.range (0));
        const auto performance = parseMidiFile (file.data(), file.size(), longest).performance;
        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
        reactor.prepareToPlay (48000.0, benchBlock);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            MidiBufferFill fill (midi);
            for (const auto& event : performance->events)
                fill.append (event, 0);
            reactor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        perEvent (state);
    }

    enum CurveKind : int
    {
        noCurves,
        fourRamps,
        fourStepCurves
    };

    void curvedRender (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        constexpr double seconds = 10.0;
        std::vector<PlayedNote> notes;

        for (int i = 0; i < 40; ++i)
            notes.push_back ({ 0.25 * i, 0.2, 40 + (i * 7) % 24, 100 });

        Performance performance;
        performanceFromNotes (notes, seconds, performance);

        RenderJob job;
        job.duration = seconds;
        const int parameters[] = { 12, 13, 11, 29 }; // CUTOFF, RES, DRIVE, LEVEL

        for (const int parameter : parameters)
        {
            ParameterCurve curve;
            curve.parameter = parameter;

            if (state.range (0) == fourRamps)
                for (int k = 0; k <= 10; ++k)
                    curve.breakpoints.push_back ({ k * seconds / 10.0, k % 2 == 0 ? 0.2f : 0.8f });

            if (state.range (0) == fourStepCurves)
                for (std::int64_t frame = 0; frame < 480000; frame += 100)
                    curve.steps.push_back ({ frame, static_cast<float> (frame % 7000) / 7000.0f });

            if (state.range (0) != noCurves)
                job.curves.push_back (curve);
        }

        for (auto _ : state)
        {
            SampleStore store;
            benchmark::DoNotOptimize (renderToMemory (job, std::nullopt, performance, store));
        }
    }
}

BENCHMARK (curvedRender)->Arg (noCurves)->Arg (fourRamps)->Arg (fourStepCurves)->Unit (benchmark::kMillisecond)->MinTime (2.0);

BENCHMARK (crowdedFileRead)->Arg (1000)->Arg (30000)->Arg (300000)->Unit (benchmark::kMillisecond);
BENCHMARK (crowdedBlockPlayed)->Arg (1000)->Arg (30000)->Arg (300000)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
