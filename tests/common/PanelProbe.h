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

        // The user part of the program menu and the control menu, answered as the menus answer.
        static void takeSoundsMenuResult (Panel& p, const ProgramMenu::UserSounds& sounds, int result) { p.takeSoundsMenuResult (sounds, result); }
        static void takeControlMenuResult (Panel& p, int index, int result) { p.takeControlMenuResult (index, result); }
        static juce::String typingLine (Panel& p) { return p.typingLineText (p.faceTexts[static_cast<std::size_t> (textIndex (p.reactor.language()))]); }
        static juce::String statusNote (Panel& p) { return p.statusNote (p.faceTexts[static_cast<std::size_t> (textIndex (p.reactor.language()))]); }
        static bool menuOpen (const Panel& p) noexcept { return p.programMenuOpen; }
    };
}
