#include "PanelProbe.h"
#include "FaceFixture.h"
#include "MessageLoop.h"
#include "PanelMouse.h"
#include "PresetFolder.h"
#include "ScratchHome.h"
#include "TestProgram.h"

#include <bit>

using namespace dorva;

// The musician's own sounds played on the real face with JUCE's mouse and key events, in a home
// of the test's own: presets saved, replaced after asking, loaded, renamed and removed; undo and
// redo keys, a drag being one step; the control menu's typed value and MIDI learn; and the new
// states drawn, with the rest of the face as it was.

namespace
{
    using Command = ProgramMenu::Command;

    juce::KeyPress character (juce::juce_wchar c) { return juce::KeyPress (static_cast<int> (c), {}, c); }
    juce::KeyPress ctrl (char c, bool shift = false)
    {
        return juce::KeyPress (c, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | (shift ? juce::ModifierKeys::shiftModifier : 0)), 0);
    }
    const juce::KeyPress enter (juce::KeyPress::returnKey);

    class UserSounds : public PlayedPanel
    {
    protected:
        void type (const juce::String& text)
        {
            for (auto c : text)
                EXPECT_TRUE (panel().keyPressed (character (c)));
        }

        ProgramMenu::UserSounds menu() const
        {
            return { presets::listPresets (presets::userFolder()), reactor.userPreset(), reactor.canUndo(), reactor.canRedo() };
        }

        void choose (Command command)
        {
            PanelProbe::takeSoundsMenuResult (panel(), menu(), ProgramMenu::firstCommandItem + static_cast<int> (command));
        }

        void drag (int x, int fromY, int toY)
        {
            mouse.press (x, fromY);
            for (int y = fromY; y != toY; y += toY > fromY ? 5 : -5)
                mouse.drag (x, y);
            mouse.release (x, toY);
        }

        presets::PresetReading file (const std::string& name) const { return presets::readPreset (home.presetsFolder().getFullPathName().toStdString(), name); }

        // The cutoff knob's centre.
        const juce::Point<int> cutoff { static_cast<int> (layout::knobCentre (knob::cutoff).x), static_cast<int> (layout::knobCentre (knob::cutoff).y) };
        ScratchHome home;
    };

    // The popup windows JUCE shows now, the first shown first.
    std::vector<juce::Component*> shownMenus()
    {
        std::vector<juce::Component*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                found.push_back (c);
        return found;
    }

    void expectSameBits (const Patch& a, const Patch& b)
    {
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (a[i]), std::bit_cast<std::uint32_t> (b[i])) << i;
    }

TEST_F (UserSounds, SavedReplacedAfterAskingLoadedRenamedAndRemoved)
{
    reactor.loadProgram (30);
    drag (cutoff.x, cutoff.y, cutoff.y - 40);
    EXPECT_TRUE (reactor.soundChanged());

    choose (Command::saveAs);
    type (juce::String::fromUTF8 ("Varm bas \xc3\xa5"));
    EXPECT_EQ (PanelProbe::typingLine (panel()), juce::String::fromUTF8 ("Spara som: Varm bas \xc3\xa5_"));
    EXPECT_TRUE (panel().keyPressed (enter));
    EXPECT_EQ (PanelProbe::typingLine (panel()), "");

    const std::string name = "Varm bas \xc3\xa5";
    const Patch saved = reactor.currentPatch();
    ASSERT_TRUE (file (name).preset.has_value()) << file (name).error;
    expectSameBits (saved, file (name).preset->values);
    EXPECT_EQ (file (name).preset->program, 30);
    EXPECT_EQ (reactor.userPreset(), name);
    EXPECT_FALSE (reactor.soundChanged()) << "saving clears the mark";

    // The same name again: the face asks, and only a second Enter replaces the file.
    drag (cutoff.x, cutoff.y, cutoff.y + 30);
    choose (Command::saveAs);
    type (juce::String::fromUTF8 (name.c_str()));
    panel().keyPressed (enter);
    EXPECT_TRUE (PanelProbe::typingLine (panel()).contains ("finns redan"));
    expectSameBits (saved, file (name).preset->values);
    panel().keyPressed (enter);
    const Patch replaced = reactor.currentPatch();
    expectSameBits (replaced, file (name).preset->values);

    // Another program, then the preset from the menu: its values bit for bit.
    PanelProbe::takeProgramMenuResult (&panel(), 5);
    EXPECT_EQ (reactor.userPreset(), "");
    PanelProbe::takeSoundsMenuResult (panel(), menu(), ProgramMenu::firstPresetItem);
    EXPECT_EQ (reactor.userPreset(), name);
    expectSameBits (replaced, reactor.currentPatch());
    EXPECT_FALSE (reactor.soundChanged());

    choose (Command::rename);
    for (int i = 0; i < 5; ++i)
        panel().keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    type ("Lead");
    panel().keyPressed (enter);
    EXPECT_EQ (presets::listPresets (presets::userFolder()), std::vector<std::string> { "Varm Lead" });
    EXPECT_EQ (reactor.userPreset(), "Varm Lead");

    choose (Command::remove);
    EXPECT_TRUE (PanelProbe::typingLine (panel()).startsWith ("Ta bort \"Varm Lead\"?"));
    panel().keyPressed (enter);
    EXPECT_TRUE (presets::listPresets (presets::userFolder()).empty());
    EXPECT_EQ (reactor.userPreset(), "");
}

TEST_F (UserSounds, ANameThatIsNoFileNameIsRefusedOnTheFaceAndEscapeCancels)
{
    choose (Command::saveAs);
    type ("a/b");
    panel().keyPressed (enter);
    EXPECT_TRUE (PanelProbe::typingLine (panel()).contains ("slash")) << PanelProbe::typingLine (panel());
    EXPECT_TRUE (panel().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (PanelProbe::typingLine (panel()), "");
    EXPECT_FALSE (home.presetsFolder().exists() && home.presetsFolder().getNumberOfChildFiles (juce::File::findFiles) > 0);

    // A press on the face closes the line and does what it does.
    choose (Command::saveAs);
    type ("x");
    mouse.click (cutoff.x, cutoff.y, PanelMouse::right());
    EXPECT_EQ (PanelProbe::typingLine (panel()), "");
}

TEST_F (UserSounds, UndoAndRedoKeysTakeAWholeDragAsOneStep)
{
    const float start = value (knob::cutoff);
    drag (cutoff.x, cutoff.y, cutoff.y - 60);
    const float dragged = value (knob::cutoff);
    ASSERT_NE (dragged, start);

    host.notes.clear();
    EXPECT_TRUE (panel().keyPressed (ctrl ('z')));
    EXPECT_EQ (value (knob::cutoff), start);
    EXPECT_EQ (host.notes, ParameterRecorder::oneGesture (knob::cutoff));

    EXPECT_TRUE (panel().keyPressed (ctrl ('z', true)));
    EXPECT_EQ (value (knob::cutoff), dragged);
    panel().keyPressed (ctrl ('z'));
    EXPECT_TRUE (panel().keyPressed (ctrl ('y')));
    EXPECT_EQ (value (knob::cutoff), dragged);

    EXPECT_FALSE (panel().keyPressed (character ('z'))) << "without Ctrl the key is the window's (the octave key)";
}

TEST_F (UserSounds, TheControlMenuTypesAValueAndLearnsAController)
{
    PanelProbe::takeControlMenuResult (panel(), knob::cutoff, ProgramMenu::typeValueItem);
    type ("0.25");
    EXPECT_EQ (PanelProbe::typingLine (panel()), "FILTER = 0.25_");
    host.notes.clear();
    panel().keyPressed (enter);
    EXPECT_EQ (value (knob::cutoff), 0.25f);
    EXPECT_EQ (host.notes, ParameterRecorder::oneGesture (knob::cutoff));

    PanelProbe::takeControlMenuResult (panel(), knob::cutoff, ProgramMenu::typeValueItem);
    type ("lots");
    panel().keyPressed (enter);
    EXPECT_EQ (PanelProbe::typingLine (panel()), "inget tal");
    EXPECT_EQ (value (knob::cutoff), 0.25f);

    PanelProbe::takeControlMenuResult (panel(), knob::cutoff, ProgramMenu::learnItem);
    EXPECT_EQ (PanelProbe::statusNote (panel()), juce::String::fromUTF8 ("R\xc3\xb6r en MIDI-styrning f\xc3\xb6r FILTER"));
    juce::AudioBuffer<float> buffer (2, 8);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 127), 0);
    reactor.prepareToPlay (48000.0, 8);
    reactor.processBlock (buffer, midi);
    EXPECT_EQ (value (knob::cutoff), 1.0f);
    EXPECT_TRUE (PanelProbe::statusNote (panel()).startsWith ("CC 74   FILTER")) << PanelProbe::statusNote (panel());

    PanelProbe::takeControlMenuResult (panel(), knob::cutoff, ProgramMenu::forgetItem);
    EXPECT_EQ (reactor.controllerOf (knob::cutoff), -1);
}

// The real popup on the display: a right-click with Ctrl held opens the control's menu and no
// gesture; a right-click alone still restores the program's value.
class ShownSoundMenus : public UserSounds
{
protected:
    void SetUp() override
    {
        DORVA_SKIP_WITHOUT_DISPLAY();
        window->addToDesktop (0);
        window->setVisible (true);
        runMessages();
        window->setWantsKeyboardFocus (true);
        window->grabKeyboardFocus();
        runMessages();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessages();
    }
};

TEST_F (ShownSoundMenus, OpensOnCtrlRightClickWithoutAGesture)
{
    set (knob::cutoff, 0.9f);
    const auto ctrlRight = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier);
    mouse.click (cutoff.x, cutoff.y, ctrlRight);
    EXPECT_TRUE (PanelProbe::menuOpen (panel()));
    EXPECT_TRUE (host.notes.empty());
    EXPECT_EQ (value (knob::cutoff), 0.9f);

    // Drawn as the program menu is: the face's section colour, its bright text.
    ASSERT_TRUE (runMessagesUntil ([] { return shownMenus().size() == 1; }));
    juce::Component* shown = shownMenus().front();
    const juce::Image picture = shown->createComponentSnapshot (shown->getLocalBounds());
    int section = 0, bright = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            section += colourDistance (picture.getPixelAt (x, y), juce::Colour (palette::section)) < 4 ? 1 : 0;
            bright += colourDistance (picture.getPixelAt (x, y), juce::Colour (palette::brightText)) < 40 ? 1 : 0;
        }
    EXPECT_GT (section, picture.getWidth() * picture.getHeight() / 2);
    EXPECT_GT (bright, 20) << "its texts";

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runMessagesUntil ([this] { return ! PanelProbe::menuOpen (panel()); }));
    mouse.click (cutoff.x, cutoff.y, PanelMouse::right());
    EXPECT_EQ (value (knob::cutoff), ProgramBank::makeProgram (0)[knob::cutoff]);
}

// A user preset chosen in the shown program menu with JUCE's own keys of the menu: up to "Mina
// ljud" from the foot of the menu, right into it, Enter on the preset.
TEST_F (ShownSoundMenus, AUserPresetIsChosenInTheShownProgramMenu)
{
    set (knob::cutoff, 0.3f);
    ASSERT_TRUE (reactor.saveUserPreset ("Apa", false).ok());
    reactor.loadProgram (5);

    mouse.click (500, 30);
    ASSERT_TRUE (runMessagesUntil ([] { return shownMenus().size() == 1; }));
    auto* menu = shownMenus().front();
    for (int i = 0; i < 3; ++i) // past Redo (nothing to redo), Undo and "Spara ljudet som..."
        menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_TRUE (runMessagesUntil ([] { return shownMenus().size() == 2; }));

    for (auto* shown : shownMenus())
        if (shown != menu)
            shown->keyPressed (enter);

    EXPECT_TRUE (runMessagesUntil ([this] { return reactor.userPreset() == "Apa"; }));
    EXPECT_EQ (value (knob::cutoff), 0.3f);
    EXPECT_FALSE (reactor.soundChanged());
}

// The menus' own parts in both languages: the user's presets after the bank's groups, sorted as
// given, the loaded one ticked, the commands a loaded preset allows; the control menu naming
// the control and its controller.
TEST (SoundMenus, TheUserPartFollowsTheBanksGroupsWithItsCommands)
{
    auto look = ProgramMenu::makeLookAndFeel();

    for (const Language language : { Language::swedish, Language::english })
    {
        const SoundTexts texts = makeFaceTexts (language).sounds;

        for (const bool loaded : { true, false })
        {
            juce::PopupMenu menu = ProgramMenu::make (0, language, *look);
            const ProgramMenu::UserSounds sounds { { "apa", "Bepa" }, loaded ? "Bepa" : "", true, false };
            ProgramMenu::addUserSounds (menu, sounds, texts, *look);

            std::vector<juce::String> items;
            int group = 0;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                if (group++ < ProgramBank::groupCount)
                    continue;
                items.push_back (item.isSeparator ? juce::String ("--") : item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (v)" : ""));

                if (item.subMenu != nullptr)
                {
                    std::vector<std::pair<int, juce::String>> presets;
                    for (juce::PopupMenu::MenuItemIterator p (*item.subMenu); p.next();)
                        presets.emplace_back (p.getItem().itemID, p.getItem().text + (p.getItem().isTicked ? " (v)" : ""));
                    EXPECT_EQ (presets, (std::vector<std::pair<int, juce::String>> { { ProgramMenu::firstPresetItem, "apa" },
                                                                                       { ProgramMenu::firstPresetItem + 1, loaded ? "Bepa (v)" : "Bepa" } }));
                }
            }

            std::vector<juce::String> expected { "--", texts.mySounds + (loaded ? " (v)" : ""), texts.saveAs };
            if (loaded)
                for (const auto& command : { texts.saveOver + "Bepa", texts.rename + "Bepa" + juce::String::fromUTF8 ("\xe2\x80\xa6"),
                                             texts.remove + "Bepa" + juce::String::fromUTF8 ("\xe2\x80\xa6") })
                    expected.push_back (command);
            for (const auto& rest : { juce::String ("--"), texts.undo, texts.redo + " (off)" })
                expected.push_back (rest);
            EXPECT_EQ (items, expected);
        }
    }

    EXPECT_EQ (ProgramMenu::chosenPreset (ProgramMenu::firstPresetItem + 1, 2), 1);
    EXPECT_EQ (ProgramMenu::chosenPreset (ProgramMenu::firstPresetItem + 2, 2), -1);
    EXPECT_EQ (ProgramMenu::chosenPreset (13, 2), -1) << "a program is no preset";
    EXPECT_EQ (ProgramMenu::chosenCommand (ProgramMenu::firstCommandItem + static_cast<int> (Command::redo)), Command::redo);
    EXPECT_EQ (ProgramMenu::chosenCommand (ProgramMenu::firstCommandItem), Command::none);
    EXPECT_EQ (ProgramMenu::chosenCommand (13), Command::none);
}

TEST (SoundMenus, TheControlMenuNamesTheControlAndItsController)
{
    auto look = ProgramMenu::makeLookAndFeel();
    const SoundTexts sv = makeFaceTexts (Language::swedish).sounds, en = makeFaceTexts (Language::english).sounds;

    const auto itemsOf = [&look] (int controller, const SoundTexts& texts)
    {
        std::vector<juce::String> items;
        const juce::PopupMenu menu = ProgramMenu::makeControlMenu ("FILTER", controller, false, texts, *look);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem().isSeparator ? juce::String ("--") : it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return items;
    };

    EXPECT_EQ (itemsOf (74, sv), (std::vector<juce::String> { "FILTER", sv.typeValue, sv.programValue, "--", sv.learn, sv.forget,
                                                               "Styrs av CC 74 (off)" }));
    EXPECT_EQ (itemsOf (-1, en), (std::vector<juce::String> { "FILTER", en.typeValue, en.programValue, "--", en.learn,
                                                               en.forget + " (off)", "No MIDI controller (off)" }));
}

// The new states drawn: the changed-sound mark after the name, the typing line in the name
// strip; every pixel outside the strip (and the edited knob) as the face without them.
class NewStates : public FaceFixture
{
protected:
    ScratchHome home;

    void expectSameOutside (const juce::Image& a, const juce::Image& b, std::initializer_list<layout::Area> changed)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                bool inside = false;
                for (const auto& area : changed)
                    inside = inside || area.toRectangle().expanded (2).contains (x, y);
                differing += ! inside && a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
    }

    // The accent pixels in the name strip right of its centre.
    int accentPixelsInStrip (const juce::Image& image) const
    {
        int count = 0;
        const auto strip = layout::programName.toRectangle();
        for (int y = strip.getY(); y < strip.getBottom(); ++y)
            for (int x = strip.getCentreX(); x < strip.getRight(); ++x)
                count += colourDistance (image.getPixelAt (x, y), juce::Colour (palette::accent)) < 12 ? 1 : 0;
        return count;
    }
};

TEST_F (NewStates, TheChangedMarkIsAnAccentDotAfterTheNameInBothLanguages)
{
    for (const Language language : { Language::swedish, Language::english })
    {
        reactor.setLanguage (language);
        reactor.loadProgram (0);
        const juce::Image clean = paint();
        EXPECT_EQ (accentPixelsInStrip (clean), 0);

        set (matrixIndex (0, 0), 0.5f);
        const juce::Image marked = paint();
        EXPECT_GT (accentPixelsInStrip (marked), 20);
        expectSameOutside (clean, marked, { layout::programName, layout::cellArea (matrixIndex (0, 0)) });

        reactor.loadProgram (0);
        expectSameOutside (clean, paint(), {});
    }
}

TEST_F (NewStates, TheTypingLineTakesTheNameStripAlone)
{
    const juce::Image before = paint();
    PanelProbe::takeSoundsMenuResult (panel, {}, ProgramMenu::firstCommandItem + static_cast<int> (ProgramMenu::Command::saveAs));
    panel.keyPressed (character ('Q'));
    const juce::Image typing = paint();

    int differingInStrip = 0;
    const auto strip = layout::programName.toRectangle();
    for (int y = strip.getY(); y < strip.getBottom(); ++y)
        for (int x = strip.getX(); x < strip.getRight(); ++x)
            differingInStrip += before.getPixelAt (x, y) != typing.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differingInStrip, 50);
    expectSameOutside (before, typing, { layout::programName });
}
}
