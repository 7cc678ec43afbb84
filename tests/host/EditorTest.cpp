#include "HostedPlugin.h"
#include "MessagePump.h"

#include "../../source/processor/SavedState.h"

#include <atomic>
#include <thread>

using namespace dorva;

// The instrument's editor as a DAW opens it through the VST3 view, at the canvas size or the
// width a restored state holds, and closes it while blocks run on another thread.

namespace
{
    struct ShownEditor
    {
        explicit ShownEditor (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor != nullptr)
                pump();
        }

        ~ShownEditor()
        {
            editor.reset();
            pump();
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}

// The view is not put on a desktop here (embedding it needs a window manager), so the size
// is the one the editor reports to the host through the view.
TEST_F (HostedPlugin, OpensItsEditorAtTheCanvasSize)
{
    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.editor->getWidth(), 1060);
    EXPECT_EQ (shown.editor->getHeight(), 690);
}

TEST_F (HostedPlugin, OpensItsEditorAtTheWidthOfARestoredState)
{
    // The host's state wraps our record in base 64 inside its XML; the editor width is the
    // record's last field.
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    juce::MemoryBlock record;
    ASSERT_TRUE (record.fromBase64Encoding (component->getAllSubText()));
    ASSERT_GE (record.getSize(), static_cast<std::size_t> (SavedState::currentSize));

    juce::MemoryOutputStream width;
    width.writeInt (1500);
    record.copyFrom (width.getData(), SavedState::currentSize - SavedState::fieldSize, width.getDataSize());
    component->deleteAllTextElements();
    component->addTextElement (record.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*xml, hostState);
    plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.editor->getWidth(), 1500);
    EXPECT_EQ (shown.editor->getHeight(), 976);
}

TEST_F (HostedPlugin, ClosesItsEditorWhileBlocksRunOnAnotherThread)
{
    plugin->prepareToPlay (rate, block);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100)), 0);

        while (running.load())
        {
            plugin->processBlock (buffer, midi);
            midi.clear();
        }
    });

    for (int round = 0; round < 5; ++round)
    {
        ShownEditor shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        pump (120); // a few frames of painting
    }

    running.store (false);
    audio.join();
    plugin->releaseResources();
}
