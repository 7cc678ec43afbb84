#pragma once

// The tests' view of the panel's own state: the pressed and hovered controls, whether paint keeps
// its pictures, and the program menu's options and answer. Only tests include this.

#include "Panel.h"

namespace dorva
{
    struct PanelProbe
    {
        static std::int32_t& hoverTarget (Panel& p) noexcept { return p.hoverTarget; }
        static std::int32_t dragTarget (const Panel& p) noexcept { return p.dragTarget; }
        static bool& keepsLayers (Panel& p) noexcept { return p.keepsLayers; }
        static juce::PopupMenu::Options programMenuOptions (Panel& p) { return p.programMenuOptions(); }
        static void takeProgramMenuResult (Panel* stillOpen, int result) { Panel::takeProgramMenuResult (stillOpen, result); }
    };
}
