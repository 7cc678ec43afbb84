#include "MemoryRender.h"
#include "NoteList.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace dorva;

// The render library's note list (what a script plays without a MIDI file): where a note ends
// as the next one of its key starts, the key is released, then struck anew, and sounds on
// until the second note ends.

namespace
{
    constexpr float soundingLevel = 1.0e-3f;
    constexpr double secondNoteEnds = 8.0; // longer than the release takes to fall silent

    TEST (NoteList, AKeyStruckAgainAsItsNoteEndsSoundsOn)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        Performance performance;
        ASSERT_EQ (performanceFromNotes ({ { 0.0, 0.5, 60, 100 }, { 0.5, secondNoteEnds - 0.5, 60, 100 } }, 100.0, performance), "");

        RenderJob job;
        job.tailSeconds = 0.0;
        SampleStore store;
        ASSERT_TRUE (renderToMemory (job, std::nullopt, performance, store).isOk());
        ASSERT_EQ (store.frames(), static_cast<std::int64_t> (secondNoteEnds * job.sampleRate));

        const std::unique_ptr<float, decltype (&std::free)> samples (store.release(), &std::free);
        const auto from = static_cast<std::size_t> ((secondNoteEnds - 0.25) * job.sampleRate) * SampleStore::channels;
        float peak = 0.0f;

        for (std::size_t i = from; i < from + 480 * SampleStore::channels; ++i)
            peak = std::max (peak, std::abs (samples.get()[i]));

        EXPECT_GT (peak, soundingLevel) << "silent before the second note ends";
    }
}
