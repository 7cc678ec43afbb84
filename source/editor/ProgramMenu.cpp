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

        void addUserSounds (juce::PopupMenu& menu, const UserSounds& sounds, const SoundTexts& texts, juce::LookAndFeel& look)
        {
            juce::PopupMenu presets;
            presets.setLookAndFeel (&look);

            for (std::size_t i = 0; i < sounds.presets.size(); ++i)
                presets.addItem (firstPresetItem + static_cast<int> (i), juce::String::fromUTF8 (sounds.presets[i].c_str()), true,
                                 sounds.presets[i] == sounds.loaded);

            if (sounds.presets.empty())
                presets.addItem (firstPresetItem - 1, texts.noSounds, false, false);

            const bool loaded = ! sounds.loaded.empty();
            const juce::String name = juce::String::fromUTF8 (sounds.loaded.c_str());
            const auto command = [] (Command c) { return firstCommandItem + static_cast<int> (c); };

            menu.addSeparator();
            menu.addSubMenu (texts.mySounds, presets, true, nullptr, loaded, 0);
            menu.addItem (command (Command::saveAs), texts.saveAs);
            if (loaded)
            {
                menu.addItem (command (Command::saveOver), texts.saveOver + name);
                menu.addItem (command (Command::rename), texts.rename + name + juce::String::fromUTF8 ("\xe2\x80\xa6"));
                menu.addItem (command (Command::remove), texts.remove + name + juce::String::fromUTF8 ("\xe2\x80\xa6"));
            }
            menu.addSeparator();
            menu.addItem (command (Command::undo), texts.undo, sounds.canUndo);
            menu.addItem (command (Command::redo), texts.redo, sounds.canRedo);
        }

        juce::PopupMenu makeControlMenu (const juce::String& name, int controller, bool learning, const SoundTexts& texts,
                                         juce::LookAndFeel& look)
        {
            juce::PopupMenu menu;
            menu.setLookAndFeel (&look);
            menu.addSectionHeader (name);
            menu.addItem (typeValueItem, texts.typeValue);
            menu.addItem (programValueItem, texts.programValue);
            menu.addSeparator();
            menu.addItem (learnItem, texts.learn, true, learning);
            menu.addItem (forgetItem, texts.forget, controller >= 0);
            menu.addItem (controllerItem, controller >= 0 ? texts.controlledBy + juce::String (controller) : texts.noController, false);
            return menu;
        }

        int chosenPreset (int result, std::size_t presetCount) noexcept
        {
            const int index = result - firstPresetItem;
            return index >= 0 && static_cast<std::size_t> (index) < presetCount ? index : -1;
        }

        Command chosenCommand (int result) noexcept
        {
            const int c = result - firstCommandItem;
            return c > static_cast<int> (Command::none) && c <= static_cast<int> (Command::redo) ? static_cast<Command> (c) : Command::none;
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
        ProgramMenu::UserSounds sounds { presets::listPresets (presets::userFolder()), reactor.userPreset(), reactor.canUndo(), reactor.canRedo() };
        ProgramMenu::addUserSounds (menu, sounds, faceTexts[static_cast<std::size_t> (textIndex (reactor.language()))].sounds, *look);

        programMenuOpen = true;
        menu.showMenuAsync (programMenuOptions(), [panel = juce::Component::SafePointer<Panel> (this), look, sounds] (int result)
        {
            if (panel != nullptr)
                panel->programMenuOpen = false;

            takeProgramMenuResult (panel.getComponent(), result);

            if (panel != nullptr)
                panel->takeSoundsMenuResult (sounds, result);
        });
    }

    void Panel::takeProgramMenuResult (Panel* stillOpen, int result)
    {
        const int program = ProgramMenu::chosenProgram (result);

        if (stillOpen != nullptr && program >= 0)
            stillOpen->reactor.loadProgram (program);
    }
}
