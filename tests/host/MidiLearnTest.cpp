#include "../common/Vst3State.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "Parameters.h"
#include "SavedState.h"

#include <atomic>

using namespace dorva;

// A learned controller through the built VST3 in JUCE's hosting: the state carries the map,
// the controller moves its parameter, the host hears of the new value through the edit
// controller, and the state the host saves keeps the map for a fresh instance.

namespace
{
    constexpr int learnedController = 21;

    class HeardValues : public juce::AudioProcessorParameter::Listener
    {
    public:
        std::atomic<int> heard { 0 };
        std::atomic<float> last { -1.0f };

    private:
        void parameterValueChanged (int, float value) override
        {
            last.store (value);
            heard.fetch_add (1);
        }
        void parameterGestureChanged (int, bool) override {}
    };

    class HostedMidiLearn : public HostedPlugin
    {
    protected:
        void play (juce::AudioPluginInstance& instance, int value)
        {
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, learnedController, value), 10);
            instance.processBlock (buffer, midi);
        }

        static void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState)
        {
            instance.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
            instance.prepareToPlay (rate, block);
            pump();
        }
    };

TEST_F (HostedMidiLearn, TheStatesControllerMovesItsParameterTheHostHearsItAndTheStateKeepsIt)
{
    SavedState::Fields fields;
    fields.controllers[learnedController] = static_cast<std::int8_t> (knob::res);
    const auto record = SavedState::encodeSounds (fields);
    restore (*plugin, vst3::hostStateFor (juce::MemoryBlock (record.data(), record.size())));

    HeardValues host;
    parameter (knob::res).addListener (&host);
    play (*plugin, 127);

    // The host's view follows once the edit controller has told it, on the message thread.
    for (int i = 0; i < 100 && host.heard.load() == 0; ++i)
        pump (20);
    parameter (knob::res).removeListener (&host);
    EXPECT_GT (host.heard.load(), 0) << "the edit controller tells the host";
    EXPECT_EQ (host.last.load(), 1.0f);
    EXPECT_EQ (parameter (knob::res).getValue(), 1.0f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto component = vst3::componentState (saved);
    ASSERT_GE (component.getSize(), static_cast<std::size_t> (SavedState::soundsSize));
    const auto kept = SavedState::read (component.getData(), static_cast<std::size_t> (SavedState::soundsSize));
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->version, SavedState::soundsVersion);
    EXPECT_EQ (kept->controllers[learnedController], knob::res);

    auto fresh = loadBuiltPlugin (rate, block);
    ASSERT_NE (fresh, nullptr);
    restore (*fresh, saved);
    play (*fresh, 0);
    auto& moved = *fresh->getParameters()[knob::res];
    for (int i = 0; i < 100 && moved.getValue() > 0.0f; ++i)
        pump (20);
    EXPECT_EQ (moved.getValue(), 0.0f);
}
}
