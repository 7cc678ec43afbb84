#include "ExpectedState.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstddef>
#include <cstdint>

// libFuzzer's entry: every input is a record a host hands to setStateInformation. One
// instance takes them all, one after another, as a long-lived plug-in would. Besides the
// sanitizers' own checks, the saved state after each restore must be the one the input
// describes (unchanged for anything that is not a valid record); if not, the run stops here.

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
    struct Instance
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Reactor reactor;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Instance instance;
    auto& reactor = instance.reactor;

    if (size > static_cast<std::size_t> (INT_MAX))
        return -1; // not an input a host can pass

    const auto sizeInBytes = static_cast<int> (size);
    const auto before = expected::stateOf (reactor);
    reactor.setStateInformation (data, sizeInBytes);

    if (expected::stateOf (reactor) != expected::stateAfter (before, data, sizeInBytes, reactor))
        __builtin_trap();

    return 0;
}
