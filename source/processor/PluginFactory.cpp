#include "Reactor.h"

// JUCE's wrappers create the processor only through this hook.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new dorva::Reactor();
}
