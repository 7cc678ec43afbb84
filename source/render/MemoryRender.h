#pragma once

// A render into memory instead of a file, for a front end that hands the samples on (the
// Python module's arrays): the instrument set up as for a file, the samples of both channels
// interleaved, left then right, exactly as a float WAV file's data holds them.

#include "Performance.h"
#include "RenderJob.h"
#include "RenderResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace dorva
{
    // The rendered samples. The store grows with the render (by realloc, which moves large
    // blocks by remapping their pages rather than copying them), so that a long render needs
    // little more than its samples; its memory is freed with std::free once released.
    class SampleStore
    {
    public:
        static constexpr int channels = 2;

        SampleStore() = default;
        ~SampleStore();

        // Appends the first numSamples frames of a stereo block; false when memory runs out.
        bool append (const juce::AudioBuffer<float>& block, int numSamples) noexcept;

        std::int64_t frames() const noexcept { return frameCount; }

        // Gives the samples away, trimmed to their size (nullptr when there are none).
        float* release() noexcept;

    private:
        float* samples = nullptr;
        std::int64_t frameCount = 0;
        std::int64_t capacity = 0; // in frames

        JUCE_DECLARE_NON_COPYABLE (SampleStore)
    };

    // One render of a performance through an instrument set up as the job says (its state
    // record, checked already, then its program and settings), at the job's rate and block,
    // with its tail and controllers; the job's files are not looked at. Safe on several
    // threads at once; JUCE must be started. carryOn, when given, is asked after each block
    // whether to go on: false stops the render (RenderFailure::stopped).
    RenderResult renderToMemory (const RenderJob& job, const std::optional<juce::MemoryBlock>& state,
                                 const Performance& performance, SampleStore& store,
                                 const std::function<bool()>& carryOn = {});
}
