#pragma once

// Plays a performance through the instrument the way a host does: prepareToPlay, then
// processBlock on stereo blocks of a fixed size, each with a MidiBuffer holding that block's
// events at their sample positions and a play head at the block's first sample. After the
// last event a tail follows, of a given length or until the output has fallen silent. A
// control change mapped to a parameter ends the block at its sample: the parameter is set
// there and the rest of the block follows as a block of its own; so do the frames at which a
// parameter curve sets its parameter (see CurvePlayback.h). A render of an exact length ends
// at that frame instead, whatever the events and the tail.

#include "ControllerMap.h"
#include "ParameterCurve.h"
#include "Performance.h"
#include "Reactor.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace dorva
{
    struct RenderSettings
    {
        double sampleRate = 0.0;
        int blockSize = 0;
        std::optional<double> tailSeconds; // empty: until silent, at most the instrument's tail
        ControllerMap controllers;
        const std::vector<ParameterCurve>* curves = nullptr; // none when null; they must outlive the render
        std::optional<std::int64_t> frames;                  // the exact length, when set
    };

    // The exact length a job asks for in frames (its duration at its rate), if it asks for one.
    std::optional<std::int64_t> exactLengthOf (const RenderJob& job) noexcept;

    // What a job renders with: its rate, block, tail, controllers, curves and length.
    inline RenderSettings renderSettingsOf (const RenderJob& job)
    {
        return { job.sampleRate, job.blockSize, job.tailSeconds, ControllerMap (job.controllers), &job.curves,
                 exactLengthOf (job) };
    }

    // Takes the first numSamples samples of each rendered block; returns false to stop.
    using BlockSink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

    // Told after each block how many samples are done, and how many there will be when known.
    using ProgressReport = std::function<void (std::int64_t rendered, std::optional<std::int64_t> total)>;

    enum class RenderOutcome
    {
        complete,
        stoppedBySink
    };

    // The instrument's parameters must hold their values already: prepareToPlay, called here,
    // takes them without smoothing.
    RenderOutcome renderPerformance (Reactor& reactor, const Performance& performance, const RenderSettings& settings,
                                     const BlockSink& sink, const ProgressReport& progress);
}
