// How long one host frame of the engine takes at 48 kHz, for the factory default, for a heavy
// patch that uses every stage and every matrix row, and for a voice long released whose
// echo is dying away (which must cost no more: denormals are flushed as in the processor).

#include "Engine.h"
#include "Parameters.h"
#include "Patch.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int heldNote = 48;
    constexpr double heldVelocity = 0.8;
    constexpr int settleFrames = 4800; // 0.1 s before measuring
    constexpr unsigned flushDenormals = 0x8040; // FTZ and DAZ in MXCSR

    // The processor flushes denormals for every block; the benchmark mirrors it.
    struct DenormalFlush
    {
        explicit DenormalFlush (bool on) : saved (_mm_getcsr()) { if (on) _mm_setcsr (saved | flushDenormals); else _mm_setcsr (saved & ~flushDenormals); }
        ~DenormalFlush() { _mm_setcsr (saved); }
        DenormalFlush (const DenormalFlush&) = delete;
        DenormalFlush& operator= (const DenormalFlush&) = delete;
        unsigned saved;
    };

    Patch heavyPatch()
    {
        Patch p = defaultPatch();
        p[knob::shapeA] = 0.3f;
        p[knob::shapeB] = 0.2f;
        p[knob::fm] = 0.6f;
        p[knob::ring] = 0.4f;
        p[knob::fold] = 0.5f;
        p[knob::drive] = 0.6f;
        p[knob::res] = 0.9f;
        p[knob::feedback] = 0.7f;
        p[knob::sub] = 0.5f;
        p[knob::noise] = 0.1f;
        p[knob::lfoA] = 0.5f;
        p[knob::lfoB] = 0.6f;
        p[knob::time] = 0.5f;
        p[knob::echoFb] = 0.7f;
        p[knob::echoMix] = 0.5f;
        p[knob::width] = 1.0f;
        for (int s = 0; s < matrixSide; ++s)
            for (int d = 0; d < matrixSide; ++d)
                p[matrixIndex (s, d)] = 0.05f * static_cast<float> (1 + (s + d) % 4) * ((s + d) % 2 == 0 ? 1.0f : -1.0f);
        return p;
    }

    void renderFrames (Engine& engine, long frames)
    {
        for (long i = 0; i < frames; ++i)
            benchmark::DoNotOptimize (engine.renderFrame());
    }

    void measure (benchmark::State& state, Engine& engine)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize (engine.renderFrame());

        const auto frames = static_cast<double> (state.iterations());
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime_x"] = benchmark::Counter (frames / benchRate, benchmark::Counter::kIsRate);
    }

    void holdingNote (benchmark::State& state, const Patch& patch)
    {
        const DenormalFlush flush (true);
        Engine engine;
        engine.prepare (benchRate, patch);
        engine.noteOn (heldNote, heldVelocity);
        renderFrames (engine, settleFrames);
        measure (state, engine);
    }

    void defaultHeld (benchmark::State& state) { holdingNote (state, defaultPatch()); }
    void heavyHeld (benchmark::State& state) { holdingNote (state, heavyPatch()); }

    // A short note on the default patch with a long echo, released state.range(0) seconds
    // before the measurement: the voice decays into the denormal range and the echo dies away.
    void decaying (benchmark::State& state, bool flushOn)
    {
        const DenormalFlush flush (flushOn);
        Patch patch = defaultPatch();
        patch[knob::release] = 0.0f;
        patch[knob::echoFb] = 1.0f;
        Engine engine;
        engine.prepare (benchRate, patch);
        engine.noteOn (heldNote, heldVelocity);
        renderFrames (engine, settleFrames);
        engine.gateOff();
        renderFrames (engine, static_cast<long> (state.range (0) * static_cast<long> (benchRate)));
        state.counters["amp_level"] = engine.ampLevel;
        measure (state, engine);
    }

    void decayingFlushed (benchmark::State& state) { decaying (state, true); }
    void decayingUnflushed (benchmark::State& state) { decaying (state, false); }
}

BENCHMARK (defaultHeld);
BENCHMARK (heavyHeld);
BENCHMARK (decayingFlushed)->Arg (0)->Arg (1)->Arg (5)->Arg (30)->Arg (60);
BENCHMARK (decayingUnflushed)->Arg (0)->Arg (1)->Arg (5)->Arg (30)->Arg (60);

BENCHMARK_MAIN();
