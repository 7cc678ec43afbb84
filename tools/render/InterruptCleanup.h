#pragma once

// While it lives, an interrupt (Ctrl-C), a hang-up, a termination request or a crash deletes
// the given file before the tool ends, so that a stopped render leaves nothing half-written
// behind. The tool then ends the way the signal ends it (a crash still leaves its core).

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
        static constexpr int signalCount = 8;
        struct sigaction previous[signalCount] {};

        JUCE_DECLARE_NON_COPYABLE (InterruptCleanup)
    };
}
