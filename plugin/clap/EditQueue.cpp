#include "EditQueue.h"

namespace dorva::clap
{
    namespace
    {
        clap_event_header_t header (std::uint32_t size, std::uint16_t type) noexcept
        {
            return { size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
        }

        void pushValue (const clap_output_events_t& out, std::uint32_t index, double value) noexcept
        {
            clap_event_param_value_t event {};
            event.header = header (sizeof (event), CLAP_EVENT_PARAM_VALUE);
            event.param_id = index;
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = value;
            out.try_push (&out, &event.header);
        }
    }

    void EditQueue::drainInto (const clap_output_events_t& out, const std::array<juce::AudioParameterFloat*, parameterCount>& params) noexcept
    {
        const bool resend = drain ([&] (const Edit& edit)
        {
            if (edit.kind == Kind::value)
                return pushValue (out, edit.index, edit.value);

            clap_event_param_gesture_t event {};
            event.header = header (sizeof (event), edit.kind == Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END);
            event.param_id = edit.index;
            out.try_push (&out, &event.header);
        });

        if (resend)
            for (std::uint32_t i = 0; i < params.size(); ++i)
                pushValue (out, i, params[i]->get());
    }
}
