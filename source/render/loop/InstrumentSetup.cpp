#include "InstrumentSetup.h"

namespace dorva
{
    void setUpInstrument (Reactor& reactor, const RenderJob& options, const std::optional<juce::MemoryBlock>& state)
    {
        if (state.has_value())
            reactor.setStateInformation (state->getData(), static_cast<int> (state->getSize()));

        if (options.preset.has_value())
            reactor.applyUserPreset (*options.preset);

        if (options.program.has_value())
            reactor.loadProgram (*options.program);

        for (const auto& setting : options.settings)
            reactor.setParameterValue (setting.index, setting.value);
    }
}
