#include "CaseName.h"
#include "LilvHost.h"
#include "LilvReference.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "Reactor.h"
#include "SavedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace dorva;
using namespace dorva::lilvhost;

// The presets of the bundle as LV2 hosts list and apply them, through lilv, and the values an
// instance announces to its host on its output port.

namespace
{
    std::string presetUri (int program)
    {
        auto number = std::to_string (program + 1);
        number.insert (0, 3 - number.size(), '0');
        return std::string (pluginUri) + "/programs/" + number;
    }

    std::string text (const LilvNode* node) { return node != nullptr ? lilv_node_as_string (node) : ""; }

    // The label a program's preset has: its number in three digits and its name, as its VST3
    // preset file is named, so that sorting by label keeps the bank's order.
    std::string labelOf (int program)
    {
        const auto name = juce::String::fromUTF8 (ProgramBank::programName (program).c_str()).fromFirstOccurrenceOf (" ", false, false).trim();
        auto number = std::to_string (program + 1);
        number.insert (0, 3 - number.size(), '0');
        return number + " " + name.toStdString();
    }

    // The labels lilv gives for the subject as a host asks for them: of labels in several
    // languages, the one for the language the host runs in.
    std::vector<std::string> labelsOf (World& world, const LilvNode* subject)
    {
        const Node label (world.uri (LILV_NS_RDFS "label"));
        const Nodes found (lilv_world_find_nodes (world.world, subject, label.get(), nullptr));
        std::vector<std::string> labels;
        LILV_FOREACH (nodes, i, found.get())
            labels.push_back (text (lilv_nodes_get (found.get(), i)));
        return labels;
    }

    class Lilv : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_NE (world.plugin, nullptr) << "lilv finds no plug-in at " << pluginUri; }

        World& world = World::shared();
    };

    TEST_F (Lilv, ListsEachProgramOnceLabelledWithItsThreeDigitNumber)
    {
        const Node presetClass (world.uri (LV2_PRESETS__Preset));
        const Nodes related (lilv_plugin_get_related (world.plugin, presetClass.get()));

        std::set<std::string> listed;
        LILV_FOREACH (nodes, i, related.get())
            listed.insert (text (lilv_nodes_get (related.get(), i)));

        std::set<std::string> expected;
        for (int program = 0; program < ProgramBank::programCount; ++program)
            expected.insert (presetUri (program));
        EXPECT_EQ (listed, expected);

        std::vector<std::string> labels;
        for (int program = 0; program < ProgramBank::programCount; ++program)
        {
            const Node preset (world.uri (presetUri (program)));
            lilv_world_load_resource (world.world, preset.get());
            EXPECT_EQ (labelsOf (world, preset.get()), std::vector<std::string> { labelOf (program) }) << presetUri (program);
            labels.push_back (labelOf (program));
        }
        EXPECT_TRUE (std::is_sorted (labels.begin(), labels.end()));
    }
}

namespace
{
    struct HostLanguage
    {
        const char* name;
        const char* lang; // the host's LANG
        Language titles;  // the language of the bank labels it should be shown
    };

    void PrintTo (const HostLanguage& c, std::ostream* os) { *os << c.name; }

    int groupOf (int program)
    {
        int group = 0;
        while (program >= ProgramBank::groupFirstProgram (group) + ProgramBank::groupProgramCount (group))
            ++group;
        return group;
    }

    class BankLabels : public Lilv, public ::testing::WithParamInterface<HostLanguage>
    {
    protected:
        void SetUp() override
        {
            Lilv::SetUp();
            if (const char* lang = std::getenv ("LANG"))
                before = lang;
            setenv ("LANG", GetParam().lang, 1);
        }

        void TearDown() override
        {
            if (before.has_value())
                setenv ("LANG", before->c_str(), 1);
            else
                unsetenv ("LANG");
        }

        std::optional<std::string> before;
    };

    // The banks are the program menu's groups, so a host that groups presets by bank (jalv)
    // shows the menu, with its group titles in the host's language.
    TEST_P (BankLabels, AreTheMenuGroupsInTheHostsLanguage)
    {
        const Node bank (world.uri (LV2_PRESETS__bank));
        for (int program = 0; program < ProgramBank::programCount; ++program)
        {
            const Node preset (world.uri (presetUri (program)));
            lilv_world_load_resource (world.world, preset.get());
            const Node inBank (lilv_world_get (world.world, preset.get(), bank.get(), nullptr));
            ASSERT_NE (inBank, nullptr) << presetUri (program);
            EXPECT_EQ (labelsOf (world, inBank.get()), std::vector<std::string> { ProgramBank::groupTitle (groupOf (program), GetParam().titles) })
                << presetUri (program);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Lilv, BankLabels, ::testing::Values (
        HostLanguage { "swedish", "sv_SE.UTF-8", Language::swedish },
        HostLanguage { "english", "en_GB.UTF-8", Language::english },
        HostLanguage { "another_language", "de_DE.UTF-8", Language::swedish },
        HostLanguage { "none", "C", Language::swedish }),
        CaseName());
}


namespace
{
    std::string programCaseName (const ::testing::TestParamInfo<int>& info)
    {
        auto number = std::to_string (info.param + 1);
        number.insert (0, 3 - number.size(), '0');
        return "program_" + number;
    }

    class PresetBeforeActivation : public ::testing::TestWithParam<int>
    {
    };

    // As a host opening a session applies a preset: restored, then activated, then played. From
    // its first sample it sounds as the renderer's program does, and the instance holds what
    // choosing the program in the face gives; the host's controls hold the program's values.
    TEST_P (PresetBeforeActivation, SoundsAsTheRenderersProgramFromTheFirstSample)
    {
        auto& world = World::shared();
        ASSERT_NE (world.plugin, nullptr);
        const int program = GetParam();

        Instance instance (world);
        ASSERT_TRUE (instance.made());
        const Node preset (world.uri (presetUri (program)));
        ASSERT_TRUE (instance.applyPreset (preset.get())) << "lilv reads no state for " << presetUri (program);
        instance.activate();

        const auto steps = heldNote (48);
        const auto played = play (instance, steps);
        const auto expected = playReference (steps, [program] (Reactor& r) { r.loadProgram (program); });
        const auto difference = differenceOf (played, expected);
        EXPECT_GT (energyOf (expected), 1.0e-3);
        EXPECT_EQ (difference.count, 0u) << "first at frame " << difference.first / 2;

        Reactor chosen;
        chosen.loadProgram (program);
        const auto record = instance.savedRecord();
        const auto saved = SavedState::read (record.getData(), record.getSize());
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->program, program);
        EXPECT_EQ (saved->english, 0);
        EXPECT_EQ (saved->editorWidth, Reactor::defaultEditorWidth);
        const auto values = ProgramBank::makeProgram (program);
        for (int i = 0; i < parameterCount; ++i)
        {
            EXPECT_EQ (std::bit_cast<std::uint32_t> (saved->values[i]), std::bit_cast<std::uint32_t> (chosen.parameter (i).get())) << "parameter " << i;
            EXPECT_EQ (std::bit_cast<std::uint32_t> (instance.control (i)), std::bit_cast<std::uint32_t> (values[i])) << "port " << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Lilv, PresetBeforeActivation, ::testing::Range (0, ProgramBank::programCount), programCaseName);

    // Applied to a playing instance that has a session's language and width, a preset changes
    // the program and its values alone.
    TEST (LilvPresets, KeepTheSessionsLanguageAndWidth)
    {
        Instance instance (World::shared());
        ASSERT_TRUE (instance.made());
        SavedState::Fields session;
        session.program = 3;
        session.english = 1;
        session.editorWidth = 1500;
        const auto record = SavedState::encode (session);
        ASSERT_TRUE (instance.restoreRecord (juce::MemoryBlock (record.data(), record.size())));
        instance.activate();
        instance.run (64);

        const Node preset (World::shared().uri (presetUri (200)));
        ASSERT_TRUE (instance.applyPreset (preset.get()));
        instance.run (64);
        const auto after = instance.savedRecord();
        const auto saved = SavedState::read (after.getData(), after.getSize());
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->program, 200);
        EXPECT_EQ (saved->english, 1);
        EXPECT_EQ (saved->editorWidth, 1500);
    }
}
