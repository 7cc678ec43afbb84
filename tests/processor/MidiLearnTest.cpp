#include "../common/CountingHooks.h"
#include "HostRecorder.h"
#include "ReactorFixture.h"
#include "SavedState.h"

using namespace dorva;

// MIDI learn: the next learnable control change moves the armed parameter over its whole
// range; one controller a parameter and one parameter a controller; the map goes with the
// state; the audio thread neither allocates nor locks for it.

namespace
{
    juce::MidiMessage cc (int controller, int value)
    {
        return juce::MidiMessage::controllerEvent (1, controller, value);
    }

    class MidiLearn : public ReactorFixture
    {
    protected:
        float value (int index) const { return reactor.parameter (index).get(); }
    };

TEST_F (MidiLearn, TheNextControllerMovesTheParameterOverItsWholeRange)
{
    reactor.learnController (knob::cutoff);
    send ({ cc (1, 30), cc (123, 0), cc (127, 0) }); // the wheel and the channel mode messages are not learned
    EXPECT_EQ (reactor.learningParameter(), knob::cutoff);

    send ({ cc (20, 0) });
    EXPECT_EQ (reactor.controllerOf (knob::cutoff), 20);
    EXPECT_EQ (value (knob::cutoff), 0.0f);
    send ({ cc (20, 127) });
    EXPECT_EQ (value (knob::cutoff), 1.0f);
    send ({ cc (20, 64) });
    EXPECT_FLOAT_EQ (value (knob::cutoff), 64.0f / 127.0f);

    const int depth = matrixIndex (3, 4);
    reactor.learnController (depth);
    send ({ cc (21, 0) });
    EXPECT_EQ (value (depth), -1.0f);
    send ({ cc (21, 127) });
    EXPECT_EQ (value (depth), 1.0f);
    EXPECT_EQ (reactor.lastControllerMove(), depth);
    EXPECT_FALSE (reactor.canUndo()) << "a learned controller's move is no step to undo";
    EXPECT_TRUE (reactor.soundChanged());
}

TEST_F (MidiLearn, AControllerDrivesOneParameterAndAParameterHasOneController)
{
    reactor.learnController (knob::cutoff);
    send ({ cc (20, 10) });
    reactor.learnController (knob::res);
    send ({ cc (20, 10) }); // learned again: it moves the resonance now
    EXPECT_EQ (reactor.controllerOf (knob::cutoff), -1);
    EXPECT_EQ (reactor.controllerOf (knob::res), 20);

    reactor.learnController (knob::res);
    send ({ cc (22, 10) });
    EXPECT_EQ (reactor.controllerOf (knob::res), 22);
    const float before = value (knob::res);
    send ({ cc (20, 127) });
    EXPECT_EQ (value (knob::res), before) << "the old controller is free";

    reactor.forgetController (knob::res);
    send ({ cc (22, 127) });
    EXPECT_EQ (value (knob::res), before);
}

TEST_F (MidiLearn, HostileControllerDataMovesNothing)
{
    reactor.learnController (knob::drive);
    send ({ cc (30, 50) });
    const float learnedValue = value (knob::drive);

    // A data byte with its top bit set, a cut-off message, data bytes without a status.
    const std::vector<std::vector<juce::uint8>> hostile { { 0xb0, 30, 0x90 }, { 0xb0, 0x9e, 100 }, { 0xb0, 30 }, { 30, 100 } };
    for (const auto& bytes : hostile)
    {
        midi.clear();
        midi.addEvent (bytes.data(), static_cast<int> (bytes.size()), 0);
        buffer.setSize (2, 1);
        reactor.processBlock (buffer, midi);
        EXPECT_EQ (value (knob::drive), learnedValue) << bytes.size();
    }
}

TEST_F (MidiLearn, TheMapGoesWithTheStateAndOlderRecordsHaveNone)
{
    reactor.learnController (knob::cutoff);
    send ({ cc (20, 10) });
    juce::MemoryBlock state;
    reactor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), static_cast<std::size_t> (SavedState::soundsSize));

    Reactor fresh;
    fresh.prepareToPlay (defaultRate, defaultBlock);
    fresh.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (fresh.controllerOf (knob::cutoff), 20);
    juce::MidiBuffer m;
    m.addEvent (cc (20, 127), 0);
    buffer.setSize (2, 4);
    fresh.processBlock (buffer, m);
    EXPECT_EQ (fresh.parameter (knob::cutoff).get(), 1.0f);

    const auto older = SavedState::encode (SavedState::Fields {});
    fresh.setStateInformation (older.data(), static_cast<int> (older.size()));
    EXPECT_EQ (fresh.controllerOf (knob::cutoff), -1);
}

TEST_F (MidiLearn, TheAudioThreadNeitherAllocatesNorLocksForIt)
{
    reactor.learnController (knob::cutoff);
    send ({ cc (20, 0) });
    reactor.learnController (matrixIndex (0, 0));

    juce::MidiBuffer m;
    for (int i = 0; i < 64; ++i)
        m.addEvent (cc (i % 2 == 0 ? 40 : 20, i), i * 4);

    buffer.setSize (2, defaultBlock);
    long allocations = 0, locks = 0;
    {
        Counting counting;
        reactor.processBlock (buffer, m);
        allocations = counting.allocations();
        locks = counting.locks();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (reactor.controllerOf (matrixIndex (0, 0)), 40) << "learned inside the counted block";
}
}
