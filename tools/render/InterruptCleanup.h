#pragma once

// While it lives, an interrupt (Ctrl-C), a hang-up or a termination request deletes the given
// file before the tool ends, so that a stopped render leaves nothing half-written behind.

#include <juce_core/juce_core.h>

#include <csignal>

namespace dorva
{
    class InterruptCleanup
    {
    public:
        explicit InterruptCleanup (const juce::File& file);
        ~InterruptCleanup();

    private:
        struct sigaction previousInterrupt {}, previousHangUp {}, previousTermination {};

        JUCE_DECLARE_NON_COPYABLE (InterruptCleanup)
    };
}
