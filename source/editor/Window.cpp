#include "Window.h"

namespace dorva
{
    Window::Window (Reactor& owner)
        : juce::AudioProcessorEditor (owner), panel (owner), reactor (owner)
    {
        addAndMakeVisible (panel);

        const int width = juce::jlimit (layout::minimumWidth, layout::maximumWidth, static_cast<int> (reactor.editorWidth.load()));
        setSize (width, heightForWidth (width));
        setResizable (true, true);
        setResizeLimits (layout::minimumWidth, layout::minimumHeight, layout::maximumWidth, layout::maximumHeight);

        if (auto* limits = getConstrainer())
            limits->setFixedAspectRatio (layout::aspectRatio);

        // A click on the face gives it the keys for undo, redo and the typing line; in the
        // standalone program it has them from the start and they play notes besides.
        panel.setWantsKeyboardFocus (true);

        if (owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        {
            keyboard.emplace (owner);
            faceFocus.emplace (panel);
        }
    }

    Window::~Window() = default;

    bool Window::keyPressed (const juce::KeyPress& key)
    {
        // Keys the window's peer takes while the face has no focus play nothing.
        return keyboard.has_value() && panel.hasKeyboardFocus (false) && keyboard->keyPressed (key);
    }

    bool Window::keyStateChanged (bool)
    {
        return keyboard.has_value() && keyboard->keyStateChanged();
    }

    // No note outlives the focus: a key released in another window would never end it.
    void Window::focusOfChildComponentChanged (FocusChangeType)
    {
        // The true counts child components as well, so focus moving within the window releases
        // nothing.
        if (keyboard.has_value() && ! hasKeyboardFocus (true))
            keyboard->releaseAll();
    }

    int Window::heightForWidth (int width) noexcept
    {
        // Converting to double first keeps the fraction that roundToInt needs.
        return juce::roundToInt (static_cast<double> (width) * layout::canvasHeight / layout::canvasWidth);
    }

    void Window::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (palette::background));
    }

    void Window::resized()
    {
        const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
        const float scale = juce::jmin (h / static_cast<float> (layout::canvasHeight), w / static_cast<float> (layout::canvasWidth));

        // A window without width or height gives scale 0 and leaves the transform and the stored
        // width as they were.
        if (! (scale > 0.0f))
            return;

        // Half of the spare room goes to each side, for sizes that miss the canvas's aspect.
        panel.setTransform (juce::AffineTransform::scale (scale).translated (
            (w - static_cast<float> (layout::canvasWidth) * scale) * 0.5f,
            (h - static_cast<float> (layout::canvasHeight) * scale) * 0.5f));
        reactor.editorWidth.store (juce::jlimit (layout::minimumWidth, layout::maximumWidth, getWidth()));
    }
}
