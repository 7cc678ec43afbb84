#include "ControllerMap.h"

namespace dorva
{
    namespace
    {
        constexpr float controllerMaximum = 127.0f;
    }

    ControllerMap::ControllerMap() noexcept
    {
        parameterOf.fill (unmapped);
    }

    ControllerMap::ControllerMap (const std::vector<ControllerMapping>& mappings) noexcept
        : ControllerMap()
    {
        for (const auto& mapping : mappings)
            if (mapping.controller >= 0 && mapping.controller < controllerCount)
                parameterOf[static_cast<std::size_t> (mapping.controller)] = mapping.parameter;
    }

    bool ControllerMap::maps (const juce::MidiMessage& message) const noexcept
    {
        return message.isController()
               && parameterOf[static_cast<std::size_t> (message.getControllerNumber())] != unmapped;
    }

    void ControllerMap::apply (Reactor& reactor, const juce::MidiMessage& message) const
    {
        const int index = parameterOf[static_cast<std::size_t> (message.getControllerNumber())];
        const float proportion = static_cast<float> (message.getControllerValue()) / controllerMaximum;
        reactor.setParameterValue (index, reactor.parameter (index).convertFrom0to1 (proportion));
    }
}
