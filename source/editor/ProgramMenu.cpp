/*
 * Builds the program menu, shows it without blocking and loads the chosen program. showProgramMenu
 * hands over the menu and returns; the answer comes later through the callback, by way of
 * takeProgramMenuResult and chosenProgram, to the reactor. Item numbers are program indices plus
 * one, so that 0 stays free for a menu closed without a choice.
 */
#include "ProgramMenu.h"

#include "Panel.h"

namespace dorva
{
    namespace ProgramMenu
    {
        std::shared_ptr<juce::LookAndFeel_V2> makeLookAndFeel()
        {
            auto look = std::make_shared<juce::LookAndFeel_V2>();
            look->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (palette::section));
            look->setColour (juce::PopupMenu::textColourId, juce::Colour (palette::brightText));
            look->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (palette::accent));
            look->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (palette::background));
            return look;
        }

        juce::PopupMenu make (int currentProgram, Language language, juce::LookAndFeel& look)
        {
            juce::PopupMenu menu;
            // The menu does not own the look, so the caller has to keep it alive while the menu is
            // open.
            menu.setLookAndFeel (&look);

            for (int group = 0; group < ProgramBank::groupCount; ++group)
            {
                const int first = ProgramBank::groupFirstProgram (group);
                const int end = first + ProgramBank::groupProgramCount (group);
                juce::PopupMenu programs;
                programs.setLookAndFeel (&look);

                for (int i = first; i < end; ++i)
                    programs.addItem (i + 1, programLabel (i), true, i == currentProgram);

                menu.addSubMenu (juce::String::fromUTF8 (ProgramBank::groupTitle (group, language).c_str()), programs, true,
                                 nullptr, currentProgram >= first && currentProgram < end, 0);
            }

            return menu;
        }

        int chosenProgram (int result) noexcept
        {
            // 0 and out-of-range results become -1; 1 becomes program 0.
            return result >= 1 && result <= ProgramBank::programCount ? result - 1 : -1;
        }
    }

    juce::PopupMenu::Options Panel::programMenuOptions()
    {
        // The target area has to be in screen coordinates; its converted width also carries the
        // panel's scale into the minimum width.
        const auto strip = localAreaToGlobal (layout::programMenuZone.toRectangle());
        return juce::PopupMenu::Options()
            .withTargetComponent (this)
            .withTargetScreenArea (strip)
            .withMinimumWidth (strip.getWidth())
            .withStandardItemHeight (layout::programMenuItemHeight)
            .withDeletionCheck (*this);
    }

    void Panel::showProgramMenu()
    {
        auto look = ProgramMenu::makeLookAndFeel();
        juce::PopupMenu menu = ProgramMenu::make (reactor.currentProgram.load(), reactor.language(), *look);

        programMenuOpen = true;
        // Capturing look keeps the colours alive until the callback is destroyed, after this
        // function has returned. The safe pointer turns null if the panel is deleted while the
        // menu is open.
        menu.showMenuAsync (programMenuOptions(), [panel = juce::Component::SafePointer<Panel> (this), look] (int result)
        {
            if (panel != nullptr)
                panel->programMenuOpen = false;

            takeProgramMenuResult (panel.getComponent(), result);
        });
    }

    void Panel::takeProgramMenuResult (Panel* stillOpen, int result)
    {
        const int program = ProgramMenu::chosenProgram (result);

        if (stillOpen != nullptr && program >= 0)
            stillOpen->reactor.loadProgram (program);
    }
}
