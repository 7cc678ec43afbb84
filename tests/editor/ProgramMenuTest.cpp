#include "PanelProbe.h"
#include "CaseName.h"
#include "MessageLoop.h"
#include "PanelMouse.h"
#include "ProgramMenu.h"
#include "ShownMenus.h"
#include "TestProgram.h"

#include <string>

using namespace dorva;

// The program menu: its groups, titles, items and ticks; its width at the editor's scale; the
// real popup under the virtual display, dismissed or outlived by its editor; and its answer.

namespace
{
    struct MenuCase
    {
        std::string name;
        int currentProgram;
        Language language;

        friend void PrintTo (const MenuCase& c, std::ostream* os) { *os << c.name; }
    };

    class ProgramMenuStructure : public ::testing::TestWithParam<MenuCase> {};

    TEST_P (ProgramMenuStructure, HoldsSeventeenGroupsWithTheCurrentProgramTicked)
    {
        const auto& c = GetParam();
        auto look = dorva::ProgramMenu::makeLookAndFeel();
        const juce::PopupMenu menu = dorva::ProgramMenu::make (c.currentProgram, c.language, *look);

        int group = 0, tickedGroups = 0, tickedItems = 0;

        for (juce::PopupMenu::MenuItemIterator groups (menu); groups.next(); ++group)
        {
            const auto& item = groups.getItem();
            ASSERT_NE (item.subMenu, nullptr) << "group " << group;
            EXPECT_EQ (item.text, juce::String::fromUTF8 (ProgramBank::groupTitle (group, c.language).c_str()));
            EXPECT_EQ (item.itemID, 0);

            const int first = ProgramBank::groupFirstProgram (group);
            const bool holdsCurrent = c.currentProgram >= first && c.currentProgram < first + ProgramBank::groupProgramCount (group);
            EXPECT_EQ (item.isTicked, holdsCurrent) << "group " << group;
            tickedGroups += item.isTicked ? 1 : 0;

            int program = first;
            for (juce::PopupMenu::MenuItemIterator programs (*item.subMenu); programs.next(); ++program)
            {
                const auto& entry = programs.getItem();
                EXPECT_EQ (entry.itemID, program + 1);
                EXPECT_EQ (entry.text, juce::String::fromUTF8 (ProgramBank::programName (program).c_str()));
                EXPECT_TRUE (entry.isEnabled);
                EXPECT_EQ (entry.isTicked, program == c.currentProgram);
                tickedItems += entry.isTicked ? 1 : 0;
            }

            EXPECT_EQ (program - first, group == 0 ? 8 : 16) << "group " << group;
        }

        EXPECT_EQ (group, 17);
        EXPECT_EQ (tickedGroups, 1);
        EXPECT_EQ (tickedItems, 1);
    }

    INSTANTIATE_TEST_SUITE_P (Editor, ProgramMenuStructure, ::testing::Values (
        MenuCase { "FirstProgramSwedish", 0, Language::swedish },
        MenuCase { "LastFactoryEnglish", 7, Language::english },
        MenuCase { "FirstGeneratedSwedish", 8, Language::swedish },
        MenuCase { "MiddleEnglish", 130, Language::english },
        MenuCase { "LastProgramEnglish", 263, Language::english }), CaseName {});

    TEST (ProgramMenuTitles, DifferByLanguageExceptTheFactoryGroup)
    {
        auto look = dorva::ProgramMenu::makeLookAndFeel();
        const juce::PopupMenu swedish = dorva::ProgramMenu::make (0, Language::swedish, *look);
        const juce::PopupMenu english = dorva::ProgramMenu::make (0, Language::english, *look);
        juce::PopupMenu::MenuItemIterator sv (swedish), en (english);

        ASSERT_TRUE (sv.next() && en.next());
        EXPECT_EQ (sv.getItem().text, "Original");
        EXPECT_EQ (en.getItem().text, "Original");

        int differing = 0;
        while (sv.next() && en.next())
            differing += sv.getItem().text != en.getItem().text ? 1 : 0;
        EXPECT_GT (differing, 0);
    }

    TEST (ProgramMenuColours, AreThoseOfTheFace)
    {
        auto look = dorva::ProgramMenu::makeLookAndFeel();
        EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff45463eu));
        EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), juce::Colour (0xfff8eed2u));
        EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xffefba68u));
        EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff201f1bu));
    }

    struct WidthCase
    {
        std::string name;
        int windowWidth;
        int stripWidth;

        friend void PrintTo (const WidthCase& c, std::ostream* os) { *os << c.name; }
    };

    class ProgramMenuWidth : public ::testing::TestWithParam<WidthCase> {};

    TEST_P (ProgramMenuWidth, IsAtLeastTheNameStripAtTheEditorsScale)
    {
        Reactor reactor;
        reactor.editorWidth.store (GetParam().windowWidth);
        dorva::Window window (reactor);
        const auto options = dorva::PanelProbe::programMenuOptions (window.panel);

        EXPECT_EQ (options.getMinimumWidth(), GetParam().stripWidth);
        EXPECT_EQ (options.getTargetScreenArea().getWidth(), GetParam().stripWidth);
        EXPECT_EQ (options.getStandardItemHeight(), 25);
        EXPECT_EQ (options.getTargetComponent(), &window.panel);
    }

    INSTANTIATE_TEST_SUITE_P (Editor, ProgramMenuWidth, ::testing::Values (
        WidthCase { "Canvas", 1060, 350 },
        WidthCase { "Double", 2120, 700 },
        WidthCase { "Smallest", 795, 263 }), CaseName {});

    // The real popup, opened by a press on the name strip of an editor shown on the display.
    class ShownProgramMenu : public PlayedPanel
    {
    protected:
        void SetUp() override
        {
            DORVA_SKIP_WITHOUT_DISPLAY();
            reactor.loadProgram (12);
            host.notes.clear();
            showWithTheKeyboard (*window);
        }

        void TearDown() override { dismissShownMenus(); }
    };

    // One test: two shown at once on the shared virtual display would take the keyboard from each
    // other, and a menu whose program loses the keyboard closes itself.
    TEST_F (ShownProgramMenu, OpensAtLeastAsWideAsTheStripAndLoadsNothingWhenDismissedOrWhenTheEditorCloses)
    {
        const auto shown = [] { return shownMenus().size() == 1; };
        const auto gone = [] { return shownMenus().empty(); };

        mouse.press (703, 30);
        mouse.release (703, 30);
        ASSERT_TRUE (runMessagesUntil (shown)) << shownMenus().size() << " menus shown";
        EXPECT_GE (shownMenus()[0]->getWidth(), 350);

        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        EXPECT_TRUE (runMessagesUntil (gone));
        runMessages(); // an answer the menu posted is delivered
        EXPECT_EQ (reactor.currentProgram.load(), 12);
        EXPECT_TRUE (host.notes.empty());

        mouse.press (500, 30);
        mouse.release (500, 30);
        ASSERT_TRUE (runMessagesUntil (shown)) << shownMenus().size() << " menus shown";

        closeEditor();
        EXPECT_TRUE (runMessagesUntil (gone));
        runMessages();
        EXPECT_EQ (reactor.currentProgram.load(), 12);
        EXPECT_TRUE (host.notes.empty());
    }

    struct ResultCase
    {
        std::string name;
        int result;
        int loaded; // -1: nothing loaded

        friend void PrintTo (const ResultCase& c, std::ostream* os) { *os << c.name; }
    };

    class ProgramMenuResult : public PlayedPanel, public ::testing::WithParamInterface<ResultCase> {};

    TEST_P (ProgramMenuResult, LoadsTheChosenProgramAndIgnoresEverythingElse)
    {
        reactor.loadProgram (12);
        host.notes.clear();

        dorva::PanelProbe::takeProgramMenuResult (&panel(), GetParam().result);

        EXPECT_EQ (reactor.currentProgram.load(), GetParam().loaded < 0 ? 12 : GetParam().loaded);
        EXPECT_EQ (host.notes.size(), GetParam().loaded < 0 ? 0u : 3u * parameterCount);
        if (GetParam().loaded >= 0)
        {
            Reactor loaded;
            loaded.loadProgram (GetParam().loaded);
            EXPECT_EQ (reactor.currentPatch(), loaded.currentPatch());
        }
    }

    INSTANTIATE_TEST_SUITE_P (Editor, ProgramMenuResult, ::testing::Values (
        ResultCase { "First", 1, 0 },
        ResultCase { "Generated", 100, 99 },
        ResultCase { "Last", 264, 263 },
        ResultCase { "TheCurrentOneAgain", 13, 12 },
        ResultCase { "Dismissed", 0, -1 },
        ResultCase { "Negative", -5, -1 },
        ResultCase { "PastTheBank", 265, -1 },
        ResultCase { "FarOut", 100000, -1 }), CaseName {});

    TEST_F (PlayedPanel, AMenuAnswerAfterTheEditorClosedLoadsNothing)
    {
        dorva::PanelProbe::takeProgramMenuResult (nullptr, 40);
        EXPECT_EQ (reactor.currentProgram.load(), 0);
        EXPECT_TRUE (host.notes.empty());
    }
}
