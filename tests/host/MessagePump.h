#pragma once

// Lets the message loop deliver, for a while, what the hosted view, the editor and the
// display post to each other.

#include <juce_events/juce_events.h>

namespace dorva
{
    inline void pump (int milliseconds = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
