#include "Panel.h"

#include "PresetName.h"
#include "ValueText.h"

// The musician's own sounds on the face: the user part of the program menu, the menu of a knob
// or cell, the typing line for a preset's name or a typed value, undo and redo keys and the
// status line's MIDI notes. Every change goes to the Reactor, which keeps the presets, the
// history and the learned controllers.

namespace dorva
{
    namespace
    {
        constexpr juce::uint32 controllerNoteMilliseconds = 1500;
        constexpr int longestTypedValue = 32;


        juce::String fromUtf8 (const std::string& text)
        {
            return juce::String::fromUTF8 (text.c_str());
        }
    }

    void Panel::takeSoundsMenuResult (const ProgramMenu::UserSounds& sounds, int result)
    {
        if (const int preset = ProgramMenu::chosenPreset (result, sounds.presets.size()); preset >= 0)
        {
            if (const auto error = reactor.loadUserPreset (sounds.presets[static_cast<std::size_t> (preset)]); ! error.empty())
            {
                startTyping (Typing::none, noTarget, {});
                typing.problem = fromUtf8 (error);
            }
            return;
        }

        switch (ProgramMenu::chosenCommand (result))
        {
            case ProgramMenu::Command::saveAs: startTyping (Typing::saveAs, noTarget, {}); break;
            case ProgramMenu::Command::saveOver:
            {
                const auto saved = reactor.saveUserPreset (sounds.loaded, true);
                if (! saved.ok())
                {
                    startTyping (Typing::none, noTarget, {});
                    typing.problem = fromUtf8 (saved.error);
                }
                break;
            }
            case ProgramMenu::Command::rename: startTyping (Typing::rename, noTarget, sounds.loaded); break;
            case ProgramMenu::Command::remove: startTyping (Typing::remove, noTarget, sounds.loaded); break;
            case ProgramMenu::Command::undo: reactor.undo(); break;
            case ProgramMenu::Command::redo: reactor.redo(); break;
            case ProgramMenu::Command::none: break;
        }
    }

    void Panel::showControlMenu (int index)
    {
        const FaceTexts& texts = faceTexts[static_cast<std::size_t> (textIndex (reactor.language()))];
        auto look = ProgramMenu::makeLookAndFeel();
        juce::PopupMenu menu = ProgramMenu::makeControlMenu (texts.parameterNames[static_cast<std::size_t> (index)], reactor.controllerOf (index),
                                                             reactor.learningParameter() == index, texts.sounds, *look);

        const auto box = localAreaToGlobal (isMatrixIndex (index) ? layout::cellArea (index).toRectangle() : layout::knobArea (index).toRectangle());
        programMenuOpen = true;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (box)
                                .withStandardItemHeight (layout::programMenuItemHeight).withDeletionCheck (*this),
                            [panel = juce::Component::SafePointer<Panel> (this), look, index] (int result)
                            {
                                if (panel == nullptr)
                                    return;

                                panel->programMenuOpen = false;
                                panel->takeControlMenuResult (index, result);
                            });
    }

    void Panel::takeControlMenuResult (int index, int result)
    {
        switch (result)
        {
            case ProgramMenu::typeValueItem: startTyping (Typing::value, index, {}); break;
            case ProgramMenu::programValueItem: reactor.restoreProgramValue (index); break;
            case ProgramMenu::learnItem: reactor.learnController (index); break;
            case ProgramMenu::forgetItem: reactor.forgetController (index); break;
            default: break;
        }
    }

    void Panel::startTyping (Typing purpose, int target, const std::string& subject)
    {
        typing = TypingLine {};
        typing.purpose = purpose;
        typing.target = target;
        typing.subject = subject;

        if (purpose == Typing::rename)
            typing.text = fromUtf8 (subject);

        if (purpose != Typing::none && isShowing())
            grabKeyboardFocus();
    }

    void Panel::stopTyping()
    {
        typing = TypingLine {};
    }

    void Panel::commitTyping()
    {
        const std::string text = typing.text.toStdString();
        presets::Result result { presets::Outcome::done, {} };

        switch (typing.purpose)
        {
            case Typing::value:
                if (! reactor.setParameterFromText (typing.target, typing.text))
                    result = { presets::Outcome::failed, faceTexts[static_cast<std::size_t> (textIndex (reactor.language()))].sounds.notANumber.toStdString() };
                break;
            case Typing::saveAs: result = reactor.saveUserPreset (text, typing.askedToReplace); break;
            case Typing::rename: result = reactor.renameUserPreset (typing.subject, text, typing.askedToReplace); break;
            case Typing::remove: result = reactor.deleteUserPreset (typing.subject); break;
            case Typing::none: break;
        }

        if (result.ok())
            stopTyping();
        else if (result.outcome == presets::Outcome::exists)
            typing.askedToReplace = true;
        else
            typing.problem = fromUtf8 (result.error);
    }

    bool Panel::keyPressed (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        const auto code = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));

        if (typing.purpose != Typing::none || typing.problem.isNotEmpty())
        {
            if (key == juce::KeyPress::escapeKey || typing.purpose == Typing::none)
                stopTyping();
            else if (key == juce::KeyPress::returnKey)
                commitTyping();
            else if (key == juce::KeyPress::backspaceKey)
            {
                typing.text = typing.text.dropLastCharacters (1);
                typing.askedToReplace = false;
                typing.problem.clear();
            }
            else if (const auto c = key.getTextCharacter(); c >= ' ' && c != 0x7f && ! mods.isCtrlDown() && typing.purpose != Typing::remove)
            {
                const juce::String longer = typing.text + juce::String::charToString (c);
                const bool fits = typing.purpose == Typing::value ? longer.length() <= longestTypedValue
                                                                  : longer.getNumBytesAsUTF8() <= presets::longestName;
                if (fits)
                    typing.text = longer;
                typing.askedToReplace = false;
                typing.problem.clear();
            }

            return true;
        }

        if (mods.isCtrlDown() && ! mods.isAltDown() && code == 'Z')
        {
            if (mods.isShiftDown())
                reactor.redo();
            else
                reactor.undo();
            return true;
        }

        if (mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isShiftDown() && code == 'Y')
        {
            reactor.redo();
            return true;
        }

        return false;
    }

    juce::String Panel::typingLineText (const FaceTexts& texts) const
    {
        const SoundTexts& t = texts.sounds;

        if (typing.problem.isNotEmpty())
            return typing.problem;

        const juce::String caret = "_";

        switch (typing.purpose)
        {
            case Typing::saveAs:
            case Typing::rename:
                if (typing.askedToReplace)
                    return "\"" + typing.text + "\"" + t.replacePrompt;
                return (typing.purpose == Typing::saveAs ? t.saveAsPrompt : t.renamePrompt) + typing.text + caret;
            case Typing::remove: return t.remove + "\"" + fromUtf8 (typing.subject) + "\"" + t.removePrompt;
            case Typing::value:
                return texts.parameterNames[static_cast<std::size_t> (typing.target)] + t.valuePrompt + typing.text + caret;
            case Typing::none: break;
        }

        return {};
    }

    // While a parameter waits to learn its controller, the status line asks for one; for a
    // while after a learned controller moved a parameter, it names both and the value.
    juce::String Panel::statusNote (const FaceTexts& texts) const
    {
        if (const int armed = reactor.learningParameter(); isParameterIndex (armed))
            return texts.sounds.learning + texts.parameterNames[static_cast<std::size_t> (armed)];

        const auto now = juce::Time::getMillisecondCounter();

        if (const auto moves = reactor.controllerMoveCount(); moves != seenControllerMoves)
        {
            seenControllerMoves = moves;
            controllerNoteUntil = now + controllerNoteMilliseconds;
        }

        const int moved = reactor.lastControllerMove();

        if (! isParameterIndex (moved) || now >= controllerNoteUntil)
            return {};

        const int controller = reactor.controllerOf (moved);
        return (controller >= 0 ? "CC " + juce::String (controller) + "   " : juce::String())
             + texts.parameterNames[static_cast<std::size_t> (moved)] + "   " + formatValue (moved, reactor.parameter (moved).get());
    }
}
