#include "ReactorProbe.h"
#include "ReactorFixture.h"

using namespace dorva;

// What the processor answers a host that asks about it.

TEST (HostQueries, DescribeAStereoInstrumentWithOneUnnamedProgram)
{
    Reactor reactor;
    EXPECT_EQ (reactor.getName(), "DORVA DEMO");
    EXPECT_EQ (reactor.getTailLengthSeconds(), 140.0);
    EXPECT_TRUE (reactor.acceptsMidi());
    EXPECT_FALSE (reactor.producesMidi());
    EXPECT_FALSE (reactor.isMidiEffect());
    EXPECT_TRUE (reactor.hasEditor());
    EXPECT_EQ (reactor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (reactor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (reactor.getBus (false, 0)->getName(), "Stereo");
    EXPECT_EQ (reactor.getNumPrograms(), 1);
    EXPECT_EQ (reactor.getCurrentProgram(), 0);
    EXPECT_EQ (reactor.getProgramName (0), juce::String());

    reactor.setCurrentProgram (3);
    reactor.changeProgramName (0, "x");
    EXPECT_EQ (reactor.getCurrentProgram(), 0);
    EXPECT_EQ (reactor.getProgramName (0), juce::String());
    EXPECT_EQ (reactor.currentProgram.load(), 0);
}

TEST (HostQueries, AcceptOnlyAStereoMainOutput)
{
    Reactor reactor;
    juce::AudioProcessor::BusesLayout layout;

    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (reactor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (reactor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (reactor.checkBusesLayoutSupported (layout));
}

TEST (HostQueries, EditorCanBeOpenedAndClosedRepeatedly)
{
    Reactor reactor;

    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (reactor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        reactor.editorBeingDeleted (editor.get());
    }
}

TEST_F (ReactorFixture, PrepareAtANewRateRestartsTheEngineUnsmoothed)
{
    reactor.parameter (knob::cutoff).setValueNotifyingHost (0.9f);
    send ({ noteOn (60) });
    process (256);

    reactor.prepareToPlay (44100.0, 256);
    reactor.prepareToPlay (96000.0, 1024);

    EXPECT_EQ (ReactorProbe::engine (reactor).sampleRate, 96000.0);
    EXPECT_EQ (ReactorProbe::heldNotes (reactor).count, 0);
    EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
    EXPECT_EQ (ReactorProbe::engine (reactor).ampLevel, 0.0);
    EXPECT_EQ (ReactorProbe::engine (reactor).tempo, 120.0);

    const Patch patch = reactor.currentPatch();
    for (int i = 0; i < parameterCount; ++i)
    {
        EXPECT_EQ (ReactorProbe::engine (reactor).smoothed[i], patch[i]) << i;
        EXPECT_EQ (ReactorProbe::engine (reactor).targets[i], patch[i]) << i;
    }
    EXPECT_EQ (ReactorProbe::engine (reactor).smoothed[knob::cutoff], 0.9f);
}
