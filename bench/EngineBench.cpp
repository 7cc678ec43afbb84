// How long one host frame of the engine takes at 48 kHz: the factory default holding a note,
// a heavy patch holding a note, the heaviest patch there is, the heavy patch while every knob
// moves, and a note released long ago whose echo is dying away, which must cost no more than
// a sounding one (denormals are flushed, as the processor does for every block).

#include "BenchMeasure.h"
#include "Engine.h"
#include "HeavyPatches.h"
#include "Parameters.h"
#include "Patch.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

using namespace dorva;

namespace
{
    constexpr int heldNote = 48;
    constexpr double heldVelocity = 0.8;
    constexpr long settleFrames = 4800;        // 0.1 s of sound before measuring
    constexpr int blockFrames = 64;            // how often the moving knobs get new targets
    constexpr unsigned flushZeroAndDenormals = 0x8040; // MXCSR's FTZ and DAZ bits

    // Denormals flushed to zero (or not) while a benchmark runs.
    class DenormalMode
    {
    public:
        explicit DenormalMode (bool flush) : saved (_mm_getcsr())
        {
            _mm_setcsr (flush ? (saved | flushZeroAndDenormals) : (saved & ~flushZeroAndDenormals));
        }
        ~DenormalMode() { _mm_setcsr (saved); }
        DenormalMode (const DenormalMode&) = delete;
        DenormalMode& operator= (const DenormalMode&) = delete;

    private:
        unsigned saved;
    };

    void renderFrames (Engine& engine, long frames)
    {
        for (long i = 0; i < frames; ++i)
            benchmark::DoNotOptimize (engine.renderFrame());
    }

    template <typename Body>
    void measure (benchmark::State& state, Body&& body)
    {
        measureFrames (state, 1.0, body);
    }

    void holding (benchmark::State& state, const Patch& patch)
    {
        const DenormalMode denormals (true);
        Engine engine;
        engine.prepare (benchRate, patch);
        engine.noteOn (heldNote, heldVelocity);
        renderFrames (engine, settleFrames);
        measure (state, [&] { benchmark::DoNotOptimize (engine.renderFrame()); });
    }

    void defaultHeld (benchmark::State& state) { holding (state, defaultPatch()); }
    void heavyHeld (benchmark::State& state) { holding (state, heavyPatch()); }
    void worstHeld (benchmark::State& state) { holding (state, worstPatch()); }

    // The heavy patch while all 96 targets change every block, so the working values never settle.
    void heavyMoving (benchmark::State& state)
    {
        const DenormalMode denormals (true);
        const Patch patch = heavyPatch();
        Engine engine;
        engine.prepare (benchRate, patch);
        engine.noteOn (heldNote, heldVelocity);
        Patch moved = patch;
        int frame = 0;
        measure (state, [&] {
            if (frame++ % blockFrames == 0)
            {
                for (int i = 0; i < parameterCount; ++i)
                    moved[i] = patch[i] * (0.9f + 0.1f * static_cast<float> ((frame / blockFrames + i) % 3));
                engine.setTargets (moved);
            }
            benchmark::DoNotOptimize (engine.renderFrame());
        });
    }

    // A note of the heavy patch with a short release, released state.range(0) seconds before
    // the measurement: by 5 s the voice lies in the denormal range, and the echo dies away
    // over the following minute, its line passing through the denormal range from about 15 s
    // to 55 s when nothing flushes it.
    void decaying (benchmark::State& state, bool flush)
    {
        const DenormalMode denormals (flush);
        Patch patch = heavyPatch();
        patch[knob::release] = 0.0f;
        patch[knob::echoFb] = 0.5f;
        Engine engine;
        engine.prepare (benchRate, patch);
        engine.noteOn (heldNote, heldVelocity);
        renderFrames (engine, settleFrames);
        engine.gateOff();
        renderFrames (engine, state.range (0) * static_cast<long> (benchRate));
        state.counters["amp_level"] = engine.ampLevel;
        measure (state, [&] { benchmark::DoNotOptimize (engine.renderFrame()); });
    }

    void decayingFlushed (benchmark::State& state) { decaying (state, true); }
    // The same without flushing, to show what the flush saves.
    void decayingUnflushed (benchmark::State& state) { decaying (state, false); }

    // Other work on the machine disturbs single runs: the figures to read are the "_median"
    // rows of five (with an odd count, both counters of that row come from the same run).
    void repeated (benchmark::internal::Benchmark* b)
    {
        b->Repetitions (5)->DisplayAggregatesOnly (true);
    }

    // A fixed number of frames, so that the long lead-in runs once per repetition; seconds
    // since the release.
    constexpr benchmark::IterationCount decayFrames = 200000;

    void repeatedDecay (benchmark::internal::Benchmark* b)
    {
        repeated (b);
        b->Iterations (decayFrames);
        for (const int seconds : { 0, 5, 20, 45, 70 })
            b->Arg (seconds);
    }
}

BENCHMARK (defaultHeld)->Apply (repeated);
BENCHMARK (heavyHeld)->Apply (repeated);
BENCHMARK (worstHeld)->Apply (repeated);
BENCHMARK (heavyMoving)->Apply (repeated);
BENCHMARK (decayingFlushed)->Apply (repeatedDecay);
BENCHMARK (decayingUnflushed)->Apply (repeatedDecay);

BENCHMARK_MAIN();
