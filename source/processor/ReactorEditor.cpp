#include "Reactor.h"

// The only place where the processor reaches an editor.

juce::AudioProcessorEditor* Reactor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
