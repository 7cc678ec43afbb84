// JUCE's helpers for the message loop of a plug-in on Linux need its X11 declarations, asked
// for before JUCE's GUI headers are first read (in a unity build, by the wrapper's Instance.h).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EmbeddedEditor.h"

#include <juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace dorva::embedding
{
    namespace
    {
        std::uint32_t toHost (int logical, float scale)
        {
            return static_cast<std::uint32_t> (std::max (0, juce::roundToInt (static_cast<float> (logical) * scale)));
        }

        int fromHost (std::uint32_t physical, float scale)
        {
            return juce::roundToInt (static_cast<float> (std::min<std::uint32_t> (physical, 1u << 20)) / scale);
        }
    }

    void runMessageLoop()
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    std::unique_ptr<EditorFrame> makeFrame (juce::AudioProcessor& processor, std::function<void()> onEditorResized)
    {
        jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
        std::unique_ptr<juce::AudioProcessorEditor> face (processor.createEditorIfNeeded());
        if (face == nullptr)
            return nullptr;
        return std::make_unique<EditorFrame> (std::move (face), std::move (onEditorResized));
    }

    float hostScale (const EditorFrame& frame)
    {
        if (auto* peer = frame.getPeer())
            return static_cast<float> (peer->getPlatformScaleFactor());
        return 1.0f;
    }

    void sizeForHost (const EditorFrame& frame, std::uint32_t& width, std::uint32_t& height)
    {
        width = toHost (frame.getWidth(), hostScale (frame));
        height = toHost (frame.getHeight(), hostScale (frame));
    }

    void constrainForHost (const EditorFrame& frame, std::uint32_t& width, std::uint32_t& height)
    {
        const float scale = hostScale (frame);
        auto bounds = juce::Rectangle<int> (fromHost (width, scale), fromHost (height, scale));

        if (auto* constrainer = frame.content().getConstrainer())
            constrainer->checkBounds (bounds, frame.getLocalBounds(), {}, false, false, true, true);

        width = toHost (bounds.getWidth(), scale);
        height = toHost (bounds.getHeight(), scale);
    }

    void resizeForHost (EditorFrame& frame, std::uint32_t width, std::uint32_t height)
    {
        const float scale = hostScale (frame);
        frame.resizeForHost (std::max (1, fromHost (width, scale)), std::max (1, fromHost (height, scale)));
    }

    bool embedInto (EditorFrame& frame, unsigned long x11Window)
    {
        if (x11Window == 0)
            return false;

        frame.addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses, reinterpret_cast<void*> (x11Window));
        return frame.getPeer() != nullptr;
    }
}
