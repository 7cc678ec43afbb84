#pragma once

// Puts the instrument into the state the job asks for, in this order: the saved
// state, then the user preset, then the program, then each setting in turn, so that later
// ones win.

#include "Reactor.h"
#include "RenderJob.h"

#include <optional>

namespace dorva
{
    void setUpInstrument (Reactor& reactor, const RenderJob& options, const std::optional<juce::MemoryBlock>& state);
}
