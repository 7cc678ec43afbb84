#pragma once

// The component placed in the host's window: the editor inside it, at its top left, and the
// frame always the editor's size. The editor resizes itself from its corner as a child (as the
// face's own drag does it; a window of its own would hand the drag to a window manager, which
// an embedded window has none of), and the frame follows and tells whoever asked.

#include "Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>

namespace dorva
{
    class EditorFrame final : public juce::Component
    {
    public:
        EditorFrame (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, std::function<void()> onEditorResized)
            : editor (std::move (editorToShow)), editorResized (std::move (onEditorResized))
        {
            setOpaque (true);
            addAndMakeVisible (*editor);
            setSize (editor->getWidth(), editor->getHeight());
        }

        ~EditorFrame() override
        {
            editor->processor.editorBeingDeleted (editor.get());
        }

        EditorFrame (const EditorFrame&) = delete;
        EditorFrame& operator= (const EditorFrame&) = delete;

        juce::AudioProcessorEditor& content() const noexcept { return *editor; }

        // The host's size for the editor; the frame follows without telling anyone.
        void resizeForHost (int width, int height)
        {
            const juce::ScopedValueSetter<bool> quiet (sizingForHost, true);
            editor->setSize (width, height);
        }

    private:
        // Covered by the editor; drawn in the face's own background until it is.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (palette::background)); }

        void childBoundsChanged (juce::Component*) override
        {
            const auto size = editor->getBounds().withZeroOrigin();
            if (size == getLocalBounds())
                return;

            setSize (size.getWidth(), size.getHeight());
            if (! sizingForHost && editorResized)
                editorResized();
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::function<void()> editorResized;
        bool sizingForHost = false;
    };
}
