#pragma once

// JUCE's messages stepped from a host's timer or idle call, and the face embedded in a host's
// window of X11, for the wrappers of our own: the host's pixels and JUCE's units, the sizes
// the face takes, the window it goes into. All on the host's main thread, JUCE's message thread.

#include "EditorFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace dorva::embedding
{
    // Every message, timer callback, X event and repaint waiting for JUCE's message thread, as
    // JUCE's own plug-in wrappers step the loop on Linux from a host's idle call.
    void runMessageLoop();

    // The processor's editor in a frame, or nothing when it makes none.
    std::unique_ptr<EditorFrame> makeFrame (juce::AudioProcessor& processor, std::function<void()> onEditorResized);

    // The display's pixels per JUCE unit where the frame is shown (1 before it is).
    float hostScale (const EditorFrame& frame);

    // The frame's size in the host's pixels.
    void sizeForHost (const EditorFrame& frame, std::uint32_t& width, std::uint32_t& height);

    // The nearest size in the host's pixels that the face takes: its constrainer's limits and
    // aspect, as when it is resized from its corner.
    void constrainForHost (const EditorFrame& frame, std::uint32_t& width, std::uint32_t& height);

    // The host's size, in its pixels, for the face.
    void resizeForHost (EditorFrame& frame, std::uint32_t width, std::uint32_t height);

    // Into the host's X11 window. The host's keys stay the host's: the face plays notes from the
    // keyboard only standalone.
    bool embedInto (EditorFrame& frame, unsigned long x11Window);
}
