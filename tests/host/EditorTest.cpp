#include "HostedPlugin.h"

#include <atomic>
#include <thread>

// The instrument's editor as a DAW opens it through the VST3 view, and closes it while
// blocks run on another thread.

namespace
{
    // Lets the message loop deliver what the view and the editor post to each other.
    void pump (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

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
