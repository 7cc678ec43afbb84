#include "HostedBundle.h"
#include "TestProgram.h"

using namespace dorva;

// The editor of the hosted LV2 instrument: JUCE's LV2 host embeds the bundle's X11 UI, which
// is the instrument's own editor, in a window on the (virtual) display.

namespace
{
    // Opens the plug-in's editor in a window of its own, lets the display settle and returns
    // its size, or an empty rectangle when it does not open.
    juce::Rectangle<int> openedEditorSize (juce::AudioPluginInstance& plugin, bool& showing)
    {
        showing = false;
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return {};

        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        showing = editor->isShowing() && editor->getPeer() != nullptr;
        const auto size = editor->getLocalBounds();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return size;
    }
}

TEST_F (HostedBundle, TheEditorOpensAtTheSizeItHasInAVst3Host)
{
    DORVA_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE (plugin->hasEditor());
    bool showing = false;
    const auto lv2Size = openedEditorSize (*plugin, showing);
    EXPECT_TRUE (showing);
    EXPECT_FALSE (lv2Size.isEmpty());

    auto vst3 = loadBuiltVst3 (rate, block);
    ASSERT_NE (vst3, nullptr);
    bool vst3Showing = false;
    const auto vst3Size = openedEditorSize (*vst3, vst3Showing);
    EXPECT_TRUE (vst3Showing);
    EXPECT_EQ (lv2Size, vst3Size);
}

TEST_F (HostedBundle, TheEditorOpensAgainAfterItWasClosed)
{
    DORVA_SKIP_WITHOUT_DISPLAY();
    bool showing = false;
    EXPECT_FALSE (openedEditorSize (*plugin, showing).isEmpty());
    EXPECT_TRUE (showing);
    EXPECT_FALSE (openedEditorSize (*plugin, showing).isEmpty());
    EXPECT_TRUE (showing);
}
