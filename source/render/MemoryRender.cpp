#include "MemoryRender.h"

#include "InstrumentSetup.h"
#include "RenderLoop.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dorva
{
    namespace
    {
        constexpr std::int64_t firstCapacity = 65536; // frames
    }

    SampleStore::~SampleStore()
    {
        std::free (samples);
    }

    bool SampleStore::append (const juce::AudioBuffer<float>& block, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return true;

        if (frameCount + numSamples > capacity)
        {
            const auto wanted = std::max ({ firstCapacity, capacity * 2, frameCount + numSamples });
            auto* grown = static_cast<float*> (std::realloc (samples, static_cast<std::size_t> (wanted * channels) * sizeof (float)));

            if (grown == nullptr)
                return false;

            samples = grown;
            capacity = wanted;
        }

        const auto* left = block.getReadPointer (0);
        const auto* right = block.getReadPointer (1);
        float* out = samples + frameCount * channels;

        for (int i = 0; i < numSamples; ++i)
        {
            *out++ = left[i];
            *out++ = right[i];
        }

        frameCount += numSamples;
        return true;
    }

    float* SampleStore::release() noexcept
    {
        if (frameCount == 0)
        {
            std::free (samples);
            samples = nullptr;
        }
        else if (frameCount < capacity)
        {
            // Shrinking gives memory back and keeps the samples; should it fail, they stay as they are.
            if (auto* trimmed = static_cast<float*> (std::realloc (samples, static_cast<std::size_t> (frameCount * channels) * sizeof (float))))
                samples = trimmed;
        }

        capacity = 0;
        return std::exchange (samples, nullptr);
    }

    RenderResult renderToMemory (const RenderJob& job, const std::optional<juce::MemoryBlock>& state,
                                 const Performance& performance, SampleStore& store,
                                 const std::function<bool()>& carryOn)
    {
        Reactor reactor;
        setUpInstrument (reactor, job, state);
        bool stopped = false;

        const auto outcome = renderPerformance (
            reactor, performance, renderSettingsOf (job),
            [&] (const juce::AudioBuffer<float>& block, int numSamples)
            {
                if (carryOn && ! carryOn())
                {
                    stopped = true;
                    return false;
                }

                return store.append (block, numSamples);
            },
            {});

        if (stopped)
            return { RenderFailure::stopped, "the render was stopped" };

        if (outcome != RenderOutcome::complete)
            return { RenderFailure::outOfMemory,
                     "not enough memory for the render (" + std::to_string (store.frames()) + " frames so far)" };

        return {};
    }
}
