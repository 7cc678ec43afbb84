#include "Instance.h"

#include "EmbeddedEditor.h"
#include "Layout.h"

#include <cstring>

namespace dorva::clap
{
    // The face inside the host's window: embedded in X11 only. JUCE's message loop runs on the
    // host's main thread from the host's timer, so without the timer there is no face.

    bool Instance::createEditor (const char* api, bool floating)
    {
        if (api == nullptr || std::strcmp (api, CLAP_WINDOW_API_X11) != 0 || floating || loopTimer == CLAP_INVALID_ID)
            return false;

        if (frame == nullptr)
            frame = embedding::makeFrame (*processor, [this] { askHostToFitEditor(); });

        return frame != nullptr;
    }

    void Instance::destroyEditor()
    {
        frame.reset();
    }

    bool Instance::editorSize (std::uint32_t& width, std::uint32_t& height) const
    {
        if (frame == nullptr)
            return false;

        embedding::sizeForHost (*frame, width, height);
        return true;
    }

    bool Instance::editorCanResize() const
    {
        return frame != nullptr && frame->content().isResizable();
    }

    bool Instance::editorResizeHints (clap_gui_resize_hints_t& hints) const
    {
        if (! editorCanResize())
            return false;

        hints.can_resize_horizontally = true;
        hints.can_resize_vertically = true;
        const auto* constrainer = frame->content().getConstrainer();
        hints.preserve_aspect_ratio = constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0;
        hints.aspect_ratio_width = layout::canvasWidth;
        hints.aspect_ratio_height = layout::canvasHeight;
        return true;
    }

    // The nearest size the face takes: its constrainer's limits and aspect, as when it is
    // resized from its corner.
    bool Instance::adjustEditorSize (std::uint32_t& width, std::uint32_t& height) const
    {
        if (frame == nullptr)
            return false;

        embedding::constrainForHost (*frame, width, height);
        return true;
    }

    bool Instance::setEditorSize (std::uint32_t width, std::uint32_t height)
    {
        if (frame == nullptr)
            return false;

        embedding::resizeForHost (*frame, width, height);
        return true;
    }

    void Instance::askHostToFitEditor()
    {
        std::uint32_t width = 0, height = 0;
        if (hostGui != nullptr && hostGui->request_resize != nullptr && editorSize (width, height))
            hostGui->request_resize (&host, width, height);
    }

    bool Instance::setEditorParent (const clap_window_t& window)
    {
        if (frame == nullptr || window.api == nullptr || std::strcmp (window.api, CLAP_WINDOW_API_X11) != 0)
            return false;

        return embedding::embedInto (*frame, window.x11);
    }

    bool Instance::showEditor (bool visible)
    {
        if (frame == nullptr)
            return false;

        frame->setVisible (visible);
        return true;
    }
}
