#pragma once

// The face of one instance, embedded in the host's X11 window (ui:X11UI): the editor of the
// instance's own Reactor, reached through the host's instance access. JUCE's message loop runs
// a step each time the host calls the face's idle interface, on the host's thread (no thread
// of the plug-in's own). The face's edits go to the host as writes of the control ports, with
// touch around each gesture; the host's port values reach the Reactor through the ports and
// move the face with it.

#include "Instance.h"

#include "EditorFrame.h"
#include "FaceEdits.h"

#include <lv2/ui/ui.h>

#include <array>
#include <memory>

namespace dorva::lv2
{
    const LV2UI_Descriptor& uiDescriptor() noexcept;

    class Face final : private juce::AudioProcessorListener
    {
    public:
        // Nothing unless the host gives the instance and a parent window.
        static Face* make (LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features);
        ~Face() override;

        Face (const Face&) = delete;
        Face& operator= (const Face&) = delete;

        void portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
        int idle();
        // The host's size for the face, in its pixels.
        int resize (int width, int height);

    private:
        Face (Instance& instance, LV2UI_Write_Function writeFunction, LV2UI_Controller controller);

        juce::ScopedJuceInitialiser_GUI juceLibrary;
        Reactor& reactor;
        LV2UI_Write_Function writePort;
        LV2UI_Controller controller;
        const LV2UI_Resize* hostResize = nullptr;
        const LV2UI_Touch* hostTouch = nullptr;

        FaceEdits edits;
        std::array<bool, parameterCount> grabbed {}; // the face's gestures that are open
        std::unique_ptr<EditorFrame> frame;

        void tellHostTheSize();
        void write (std::uint32_t index, float value);

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    };
}
