#pragma once

// The real popup menus on the display: an editor's window shown so that its menus stay open,
// and the menus JUCE has shown.

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace dorva
{
    // The window on the desktop with the keyboard: without a window manager nothing gives the
    // window the keyboard, and a menu of a program in the background closes itself at once.
    inline void showWithTheKeyboard (juce::Component& window)
    {
        window.addToDesktop (0);
        window.setVisible (true);
        runMessages();
        window.setWantsKeyboardFocus (true);
        window.grabKeyboardFocus();
        runMessages();
    }

    // Every menu closed, and its closing delivered.
    inline void dismissShownMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessages();
    }

    // The popup windows JUCE has on the desktop now, the first shown first.
    inline std::vector<juce::Component*> shownMenus()
    {
        std::vector<juce::Component*> found;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                found.push_back (c);

        return found;
    }
}
