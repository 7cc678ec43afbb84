#include "Face.h"

#include "EmbeddedEditor.h"
#include "Features.h"

#include <lv2/instance-access/instance-access.h>

#include <bit>
#include <cstring>

namespace dorva::lv2
{
    namespace
    {
        constexpr std::uint32_t floatProtocol = 0; // a control port's value, one float
    }

    Face* Face::make (LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        auto* instance = static_cast<Instance*> (const_cast<void*> (feature (features, LV2_INSTANCE_ACCESS_URI)));
        const auto parent = reinterpret_cast<unsigned long> (feature (features, LV2_UI__parent));
        if (instance == nullptr || parent == 0 || writeFunction == nullptr || widget == nullptr)
            return nullptr;

        // The host's thread that shows the face is JUCE's message thread from now on.
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

        auto face = std::unique_ptr<Face> (new Face (*instance, writeFunction, controller));
        face->hostResize = static_cast<const LV2UI_Resize*> (feature (features, LV2_UI__resize));
        face->hostTouch = static_cast<const LV2UI_Touch*> (feature (features, LV2_UI__touch));

        Face* const self = face.get();
        face->frame = embedding::makeFrame (face->reactor, [self] { self->tellHostTheSize(); });
        if (face->frame == nullptr || ! embedding::embedInto (*face->frame, parent))
            return nullptr;

        face->frame->setVisible (true);
        *widget = reinterpret_cast<LV2UI_Widget> (face->frame->getWindowHandle());
        face->tellHostTheSize();
        return face.release();
    }

    Face::Face (Instance& instance, LV2UI_Write_Function writeFunction, LV2UI_Controller controllerIn)
        : reactor (instance.reactor()), writePort (writeFunction), controller (controllerIn)
    {
        reactor.addListener (this);
    }

    Face::~Face()
    {
        reactor.removeListener (this);
        frame.reset();
    }

    // The host's value for a port (automation, another UI): the Reactor takes it from the port
    // at the next block, and the face follows the Reactor. While the block has not run, the
    // face shows it at once, unless the face itself is in a gesture on it (the host then only
    // echoes what the face wrote).
    void Face::portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        if (port >= static_cast<std::uint32_t> (parameterCount) || format != floatProtocol || size != sizeof (float)
            || buffer == nullptr || grabbed[port])
            return;

        float value = 0.0f;
        std::memcpy (&value, buffer, sizeof (value));
        auto& parameter = reactor.parameter (static_cast<int> (port));
        if (std::bit_cast<std::uint32_t> (value) != std::bit_cast<std::uint32_t> (parameter.get()))
            static_cast<juce::AudioProcessorParameter&> (parameter).setValue (parameter.convertTo0to1 (value));
    }

    int Face::idle()
    {
        embedding::runMessageLoop();

        const bool resend = edits.drain ([this] (const FaceEdits::Edit& edit)
        {
            if (edit.kind == FaceEdits::Kind::value)
                return write (edit.index, static_cast<float> (edit.value));

            if (hostTouch != nullptr && hostTouch->touch != nullptr)
                hostTouch->touch (hostTouch->handle, edit.index, edit.kind == FaceEdits::Kind::gestureBegin);
        });

        if (resend)
            for (int i = 0; i < parameterCount; ++i)
                write (static_cast<std::uint32_t> (i), reactor.parameter (i).get());

        return 0;
    }

    void Face::write (std::uint32_t index, float value)
    {
        writePort (controller, index, sizeof (value), floatProtocol, &value);
    }

    int Face::resize (int width, int height)
    {
        if (frame == nullptr || width <= 0 || height <= 0)
            return 1;

        auto w = static_cast<std::uint32_t> (width), h = static_cast<std::uint32_t> (height);
        embedding::constrainForHost (*frame, w, h);
        embedding::resizeForHost (*frame, w, h);

        // A size the face does not take: the host is told the one it took.
        if (w != static_cast<std::uint32_t> (width) || h != static_cast<std::uint32_t> (height))
            tellHostTheSize();
        return 0;
    }

    void Face::tellHostTheSize()
    {
        std::uint32_t width = 0, height = 0;
        if (frame != nullptr && hostResize != nullptr && hostResize->ui_resize != nullptr)
        {
            embedding::sizeForHost (*frame, width, height);
            hostResize->ui_resize (hostResize->handle, static_cast<int> (width), static_cast<int> (height));
        }
    }

    // The face's edits, on the message thread; a state restored while the face is shown is
    // written to the host's ports too, so that the host's controls and the state agree.
    void Face::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
    {
        if (index >= 0 && index < parameterCount)
            edits.push ({ FaceEdits::Kind::value, static_cast<std::uint32_t> (index),
                          reactor.parameter (index).convertFrom0to1 (newValue) });
    }

    void Face::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
    {
        if (index < 0 || index >= parameterCount)
            return;
        grabbed[static_cast<std::size_t> (index)] = true;
        edits.push ({ FaceEdits::Kind::gestureBegin, static_cast<std::uint32_t> (index), 0.0 });
    }

    void Face::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
    {
        if (index < 0 || index >= parameterCount)
            return;
        grabbed[static_cast<std::size_t> (index)] = false;
        edits.push ({ FaceEdits::Kind::gestureEnd, static_cast<std::uint32_t> (index), 0.0 });
    }
}
