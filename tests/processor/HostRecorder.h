#pragma once

// Records what the host is told about the 96 parameters: gestures and values, in order,
// with the program index the Reactor held when each notification arrived.

#include "Reactor.h"

#include <vector>

namespace dorva
{
    struct HostNotification
    {
        enum Kind { begin, value, end } kind;
        int index;
        int programAtThatMoment;

        bool operator== (const HostNotification& other) const
        {
            return kind == other.kind && index == other.index;
        }
    };

    class HostRecorder : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostRecorder (Reactor& r) : reactor (r)
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).addListener (this);
        }

        ~HostRecorder() override
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).removeListener (this);
        }

        HostRecorder (const HostRecorder&) = delete;
        HostRecorder& operator= (const HostRecorder&) = delete;

        std::vector<HostNotification> notifications;

        // The notifications one gesture around one value change of parameter index gives.
        static std::vector<HostNotification> oneGesture (int index)
        {
            return { { HostNotification::begin, index, 0 },
                     { HostNotification::value, index, 0 },
                     { HostNotification::end, index, 0 } };
        }

    private:
        void parameterValueChanged (int index, float) override
        {
            notifications.push_back ({ HostNotification::value, index, reactor.currentProgram.load() });
        }

        void parameterGestureChanged (int index, bool starting) override
        {
            notifications.push_back ({ starting ? HostNotification::begin : HostNotification::end, index, reactor.currentProgram.load() });
        }

        Reactor& reactor;
    };
}
