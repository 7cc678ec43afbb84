#include "RenderLoop.h"

#include "CurvePlayback.h"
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

        // The end is the last event's time and the tail's length added first, then made a
        // sample: the two are not rounded apart.
        Ending endingOf (const Performance& performance, const RenderSettings& settings)
        {
            Ending ending;
            ending.lastEvent = sampleAt (performance.endSeconds, settings.sampleRate);

            if (settings.frames.has_value())
            {
                ending.end = *settings.frames;
                return ending;
            }

            ending.untilSilent = ! settings.tailSeconds.has_value();
            ending.end = sampleAtNanoseconds (nanosecondsOf (performance.endSeconds)
                                                  + nanosecondsOf (settings.tailSeconds.value_or (RenderLimits::longestTail)),
                                              settings.sampleRate);
            return ending;
        }
    }

    std::optional<std::int64_t> exactLengthOf (const RenderJob& job) noexcept
    {
        if (job.frames.has_value())
            return job.frames;

        if (job.duration.has_value())
            return sampleAt (*job.duration, job.sampleRate);

        return std::nullopt;
    }

    RenderOutcome renderPerformance (Reactor& reactor, const Performance& performance, const RenderSettings& settings,
                                     const BlockSink& sink, const ProgressReport& progress)
    {
        const Ending ending = endingOf (performance, settings);
        const int blockSize = settings.blockSize;

        // The curves' first values are set before the instrument is prepared, as settings are.
        CurvePlayback curves (settings.curves, settings.sampleRate);
        curves.setAt (0, reactor);

        RenderPlayHead playHead (performance.tempo, settings.sampleRate);
        reactor.setPlayHead (&playHead);
        reactor.setNonRealtime (true);
        reactor.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
        reactor.prepareToPlay (settings.sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (outputChannels, blockSize);
        juce::MidiBuffer midi;
        const auto& events = performance.events;
        std::size_t event = 0;

        const auto sampleOf = [&] (std::size_t index) { return sampleAt (events[index].seconds, settings.sampleRate); };

        // Where the part of the block from a given sample ends: at the next mapped control
        // change or curve change after that sample, or at the end of the block.
        const auto partEnd = [&] (std::int64_t from, std::int64_t blockEnd)
        {
            blockEnd = std::min (blockEnd, curves.nextChange());

            for (std::size_t e = event; e < events.size() && settings.controllers.mapsAny(); ++e)
            {
                const std::int64_t sample = sampleOf (e);

                if (sample >= blockEnd)
                    break;

                if (sample > from && settings.controllers.maps (events[e]))
                    return sample;
            }

            return blockEnd;
        };

        SilenceWatch silence (juce::Decibels::decibelsToGain (static_cast<float> (RenderLimits::silenceDecibels)),
                              sampleAt (RenderLimits::silenceSeconds, settings.sampleRate));
        std::int64_t end = ending.end;
        const std::optional<std::int64_t> knownTotal = ending.untilSilent ? std::nullopt : std::optional (end);
        RenderOutcome outcome = RenderOutcome::complete;

        for (std::int64_t start = 0; start < end && outcome == RenderOutcome::complete; start += blockSize)
        {
            const std::int64_t blockEnd = start + blockSize;

            for (std::int64_t from = start; from < blockEnd && from < end;)
            {
                if (curves.nextChange() == from)
                    curves.setAt (from, reactor);

                const std::int64_t to = partEnd (from, blockEnd);
                MidiBufferFill fill (midi);

                for (; event < events.size(); ++event)
                {
                    const std::int64_t sample = sampleOf (event);

                    if (sample >= to)
                        break;

                    if (settings.controllers.maps (events[event]))
                        settings.controllers.apply (reactor, events[event]);
                    else
                        fill.append (events[event], static_cast<int> (sample - from));
                }

                // The part is a block of its own, over the same memory.
                juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), outputChannels, static_cast<int> (to - from));
                playHead.moveTo (from);
                part.clear();
                reactor.processBlock (part, midi);

                // Within the tail, the render may end on silence at any sample of the block.
                if (ending.untilSilent)
                {
                    const auto* left = part.getReadPointer (0);
                    const auto* right = part.getReadPointer (1);

                    for (std::int64_t i = std::max (from, ending.lastEvent); i < std::min (to, end); ++i)
                    {
                        const auto offset = static_cast<std::size_t> (i - from);

                        if (silence.take (left[offset], right[offset]))
                        {
                            end = i + 1;
                            break;
                        }
                    }
                }

                const auto keep = static_cast<int> (std::min (to, end) - from);

                if (! sink (part, keep))
                {
                    outcome = RenderOutcome::stoppedBySink;
                    break;
                }

                if (progress)
                    progress (from + keep, knownTotal);

                from = to;
            }
        }

        reactor.releaseResources();
        reactor.setPlayHead (nullptr);
        return outcome;
    }
}
