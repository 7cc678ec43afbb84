#include "ReactorFixture.h"
#include "ReactorProbe.h"

#include <vector>

using namespace dorva;

// Notes queued outside the host's MIDI (the standalone program's computer keyboard) reach the
// next block at its start as ordinary note messages, before the host's own events.

namespace
{
    std::vector<float> leftOf (const juce::AudioBuffer<float>& b)
    {
        return { b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples() };
    }

    class QueuedNotes : public ReactorFixture
    {
    protected:
        // The same blocks on a second instance, the notes given to it as MIDI at sample 0.
        std::vector<float> processReference (int numSamples, const std::vector<TimedMessage>& events)
        {
            referenceBuffer.setSize (2, numSamples, false, false, true);
            juce::MidiBuffer m;

            for (const auto& e : events)
                m.addEvent (e.message, e.position);

            reference.processBlock (referenceBuffer, m);
            return leftOf (referenceBuffer);
        }

        void SetUp() override
        {
            ReactorFixture::SetUp();
            reference.prepareToPlay (defaultRate, defaultBlock);
        }

        Reactor reference;
        juce::AudioBuffer<float> referenceBuffer;
    };

    TEST_F (QueuedNotes, SoundAsTheSameNotesAtTheFirstSampleOfTheNextBlock)
    {
        process (100);
        processReference (100, {});

        // Queued before the block, they come before the host's event at sample 0.
        ASSERT_TRUE (reactor.queueNote (60, 100));
        process (defaultBlock, { { 0, noteOn (64, 30) } });
        const auto fromQueue = leftOf (buffer);
        EXPECT_EQ (fromQueue, processReference (defaultBlock, { { 0, noteOn (60, 100) }, { 0, noteOn (64, 30) } }));

        const auto& held = ReactorProbe::heldNotes (reactor);
        EXPECT_EQ (std::vector<int> (held.notes.begin(), held.notes.begin() + held.count), (std::vector<int> { 60, 64 }));

        ASSERT_TRUE (reactor.queueNote (64, 0));
        ASSERT_TRUE (reactor.queueNote (60, 0));
        process (defaultBlock);
        EXPECT_EQ (leftOf (buffer), processReference (defaultBlock, { { 0, noteOff (64) }, { 0, noteOff (60) } }));
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
    }

    TEST_F (QueuedNotes, AFullQueueRefusesNotesUntilABlockTakesThem)
    {
        int taken = 0;

        while (taken < 10000 && reactor.queueNote (60 + taken % 12, taken % 2 == 0 ? 100 : 0))
            ++taken;

        EXPECT_EQ (taken, NoteQueue::capacity);
        process (1);
        EXPECT_TRUE (reactor.queueNote (60, 100));
    }

    TEST_F (QueuedNotes, ThoseWaitingWhilePreparingAreDropped)
    {
        ASSERT_TRUE (reactor.queueNote (60, 100));
        reactor.prepareToPlay (defaultRate, defaultBlock);
        process (defaultBlock);

        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
        EXPECT_EQ (ReactorProbe::heldNotes (reactor).count, 0);
    }

    TEST_F (QueuedNotes, NumbersOutsideMidiAreLimited)
    {
        ASSERT_TRUE (reactor.queueNote (300, 900));
        process (1);
        EXPECT_EQ (ReactorProbe::heldNotes (reactor).top(), 127);
        EXPECT_FLOAT_EQ (ReactorProbe::noteVelocity (reactor)[127], 1.0f);
    }
}
