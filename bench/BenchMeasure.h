#pragma once

// The benchmarks' common rate and their way of timing: the loop itself is timed, so that the
// counters read as plain numbers per host frame.

#include <benchmark/benchmark.h>

#include <chrono>

namespace dorva
{
    inline constexpr double benchRate = 48000.0;

    // Runs body once per iteration; each call renders framesPerCall host frames.
    template <typename Body>
    void measureFrames (benchmark::State& state, double framesPerCall, Body&& body)
    {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            body();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        const auto frames = static_cast<double> (state.iterations()) * framesPerCall;
        state.counters["ns_per_frame"] = elapsed.count() * 1e9 / frames;
        state.counters["realtime_x"] = frames / benchRate / elapsed.count();
    }
}
