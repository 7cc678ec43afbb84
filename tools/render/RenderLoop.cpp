#include "RenderLoop.h"

#include "MidiBufferFill.h"
#include "RenderLimits.h"
#include "RenderPlayHead.h"
#include "SilenceWatch.h"

#include <algorithm>

namespace dorva
{
    namespace
    {
        constexpr int outputChannels = 2;

        // Where the render ends, or where the tail may end at the latest when it ends on silence.
        struct Ending
        {
            std::int64_t lastEvent = 0;
            std::int64_t end = 0;
            bool untilSilent = false;
        };

        Ending endingOf (const Performance& performance, const RenderSettings& settings)
        {
            Ending ending;
            ending.lastEvent = sampleAt (performance.endSeconds, settings.sampleRate);
            ending.untilSilent = ! settings.tailSeconds.has_value();
            ending.end = ending.lastEvent
                         + sampleAt (settings.tailSeconds.value_or (RenderLimits::longestTail), settings.sampleRate);
            return ending;
        }
    }

    RenderOutcome renderPerformance (Reactor& reactor, const Performance& performance, const RenderSettings& settings,
                                     const BlockSink& sink, const ProgressReport& progress)
    {
        const Ending ending = endingOf (performance, settings);
        const int blockSize = settings.blockSize;

        RenderPlayHead playHead (performance.tempo, settings.sampleRate);
        reactor.setPlayHead (&playHead);
        reactor.setNonRealtime (true);
        reactor.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
        reactor.prepareToPlay (settings.sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (outputChannels, blockSize);
        juce::MidiBuffer midi;
        auto event = performance.events.cbegin();

        SilenceWatch silence (juce::Decibels::decibelsToGain (static_cast<float> (RenderLimits::silenceDecibels)),
                              sampleAt (RenderLimits::silenceSeconds, settings.sampleRate));
        std::int64_t end = ending.end;
        const std::optional<std::int64_t> knownTotal = ending.untilSilent ? std::nullopt : std::optional (end);
        RenderOutcome outcome = RenderOutcome::complete;

        for (std::int64_t start = 0; start < end; start += blockSize)
        {
            const std::int64_t blockEnd = start + blockSize;
            MidiBufferFill fill (midi);

            for (; event != performance.events.cend(); ++event)
            {
                const std::int64_t sample = sampleAt (event->seconds, settings.sampleRate);

                if (sample >= blockEnd)
                    break;

                fill.append (*event, static_cast<int> (sample - start));
            }

            playHead.moveTo (start);
            buffer.clear();
            reactor.processBlock (buffer, midi);

            // Within the tail, the render may end on silence at any sample of the block.
            if (ending.untilSilent)
            {
                const auto* left = buffer.getReadPointer (0);
                const auto* right = buffer.getReadPointer (1);

                for (std::int64_t i = std::max (start, ending.lastEvent); i < std::min (blockEnd, end); ++i)
                {
                    const auto offset = static_cast<std::size_t> (i - start);

                    if (silence.take (left[offset], right[offset]))
                    {
                        end = i + 1;
                        break;
                    }
                }
            }

            const auto keep = static_cast<int> (std::min (blockEnd, end) - start);

            if (! sink (buffer, keep))
            {
                outcome = RenderOutcome::stoppedBySink;
                break;
            }

            if (progress)
                progress (start + keep, knownTotal);
        }

        reactor.releaseResources();
        reactor.setPlayHead (nullptr);
        return outcome;
    }
}
