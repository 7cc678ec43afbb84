#include "Reactor.h"

#include "Window.h"

namespace dorva
{
    // The only place where the processor reaches the editor.

    juce::AudioProcessorEditor* Reactor::createEditor()
    {
        return new dorva::Window (*this);
    }
}
