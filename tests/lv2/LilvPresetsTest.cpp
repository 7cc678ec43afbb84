#include "CaseName.h"
#include "LilvHost.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "Reactor.h"
#include "SavedState.h"
#include "StateRecord.h"

#include <gtest/gtest.h>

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

    // What choosing the program in the face gives, as the record an instance then saves.
    SavedState::Fields chosenInTheFace (int program, const SavedState::Fields& before)
    {
        Reactor reactor;
        reactor.loadProgram (program);
        auto fields = before;
        fields.program = program;
        fields.values = reactor.currentPatch();
        return fields;
    }

    SavedState::Fields fieldsOf (const juce::MemoryBlock& record)
    {
        return SavedState::read (record.getData(), record.getSize()).value_or (SavedState::Fields { -1, -1, {}, -1, -1 });
    }

    // Every parameter announced once with the value the instance holds: a knob bit for bit, a
    // depth to within what its way through the normalised value (v + 1) / 2 and back rounds.
    void expectAnnounced (const Announced& announced, const Patch& values)
    {
        ASSERT_EQ (announced.size(), static_cast<std::size_t> (parameterCount));
        for (const auto& [index, value] : announced)
        {
            if (isMatrixIndex (index))
                EXPECT_NEAR (value, values[index], 2.0f * std::numeric_limits<float>::epsilon()) << "parameter " << index;
            else
                EXPECT_EQ (std::bit_cast<std::uint32_t> (value), std::bit_cast<std::uint32_t> (values[index])) << "parameter " << index;
        }
    }

    class Lilv : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_NE (world.plugin, nullptr) << "lilv finds no plug-in at " << pluginUri; }

        World& world = World::shared();
    };

    TEST_F (Lilv, ListsEachProgramOnceLabelledAsTheMenuNamesIt)
    {
        const Node presetClass (world.uri (LV2_PRESETS__Preset));
        const Nodes related (lilv_plugin_get_related (world.plugin, presetClass.get()));

        std::set<std::string> listed;
        LILV_FOREACH (nodes, i, related.get())
            listed.insert (text (lilv_nodes_get (related.get(), i)));

        std::set<std::string> expected;
        for (int program = 0; program < ProgramBank::programCount; ++program)
            expected.insert (presetUri (program));
        EXPECT_EQ (listed, expected); // so JUCE's blank preset for the host's unnamed program is gone

        for (int program = 0; program < ProgramBank::programCount; ++program)
        {
            const Node preset (world.uri (presetUri (program)));
            lilv_world_load_resource (world.world, preset.get());
            EXPECT_EQ (labelsOf (world, preset.get()), std::vector<std::string> { ProgramBank::programName (program) }) << presetUri (program);
        }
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
    // One instance for the whole table, as a host applies one preset after another; before the
    // first, a session state in English at a width of its own.
    class PresetApplied : public ::testing::TestWithParam<int>
    {
    protected:
        static void SetUpTestSuite()
        {
            instance = std::make_unique<Instance> (World::shared());
            if (! instance->made())
                return;

            SavedState::Fields session;
            session.program = 3;
            session.english = 1;
            session.editorWidth = 1500;
            const auto record = SavedState::encode (session);
            instance->restoreRecord (juce::MemoryBlock (record.data(), record.size()));
            instance->run();
            before = fieldsOf (instance->savedRecord());
        }

        static void TearDownTestSuite() { instance.reset(); }

        static inline std::unique_ptr<Instance> instance;
        static inline SavedState::Fields before;
    };

    std::string programCaseName (const ::testing::TestParamInfo<int>& info)
    {
        auto number = std::to_string (info.param + 1);
        number.insert (0, 3 - number.size(), '0');
        return "program_" + number;
    }

    // Applying preset N is choosing program N in the face: the number and the 96 values the
    // instance then saves, bit for bit, and the values it announces to the host. The language
    // and the width stay those of the session.
    TEST_P (PresetApplied, IsChoosingTheProgramInTheFaceAndKeepsLanguageAndWidth)
    {
        ASSERT_TRUE (World::shared().plugin != nullptr && instance->made());
        ASSERT_EQ (before.english, 1) << "the session state was not restored";
        ASSERT_EQ (before.editorWidth, 1500);

        const int program = GetParam();
        const Node preset (World::shared().uri (presetUri (program)));
        ASSERT_TRUE (instance->applyPreset (preset.get())) << "lilv reads no state for " << presetUri (program);
        const auto announced = instance->run();

        const auto saved = fieldsOf (instance->savedRecord());
        const auto expected = chosenInTheFace (program, before);
        EXPECT_EQ (saved.program, expected.program);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (saved.values[i]), std::bit_cast<std::uint32_t> (expected.values[i])) << "parameter " << i;
        EXPECT_EQ (saved.english, 1);
        EXPECT_EQ (saved.editorWidth, 1500);

        expectAnnounced (announced, expected.values);
    }

    INSTANTIATE_TEST_SUITE_P (Lilv, PresetApplied, ::testing::Range (0, ProgramBank::programCount), programCaseName);

    // What an LV2 host shows for the parameters is what the instance announces: each value it is
    // told of comes to its output port as a patch:Set. JUCE's LV2 wrapper answers no patch:Get, so
    // without the announcement after instantiation a host that asks (Ardour) shows 0 for all.
    TEST_F (Lilv, AnInstanceAnnouncesItsDefaultsInItsFirstBlockAndNothingAfter)
    {
        Instance instance (world);
        ASSERT_TRUE (instance.made());

        expectAnnounced (instance.run(), defaultPatch());
        EXPECT_TRUE (instance.run().empty());
    }

    TEST_F (Lilv, ARestoredStateIsAnnouncedAsTheInstanceHoldsIt)
    {
        Instance instance (world);
        ASSERT_TRUE (instance.made());
        instance.run();

        // Irregular values, some beyond the ranges, so that a value announced for the wrong
        // parameter, or as given rather than as held, shows.
        SavedState::Fields state;
        state.program = 77;
        for (int i = 0; i < parameterCount; ++i)
            state.values[i] = 1.5f * std::sin (static_cast<float> (i) * 2.3f) + (isMatrixIndex (i) ? 0.0f : 0.5f);
        const auto record = SavedState::encode (state);
        ASSERT_TRUE (instance.restoreRecord (juce::MemoryBlock (record.data(), record.size())));

        const auto announced = instance.run();
        const auto held = fieldsOf (instance.savedRecord());
        EXPECT_EQ (held.program, 77);
        expectAnnounced (announced, held.values);
    }

    // Values whose normalised form rounds them come back bit for bit through lilv's restore.
    TEST_F (Lilv, ARestoredStateIsSavedAgainBitForBit)
    {
        Instance instance (world);
        ASSERT_TRUE (instance.made());
        instance.run();

        SavedState::Fields state;
        state.values = record::roundingPatch();
        const auto saved = SavedState::encode (state);
        ASSERT_TRUE (instance.restoreRecord (juce::MemoryBlock (saved.data(), saved.size())));
        instance.run();

        const auto held = fieldsOf (instance.savedRecord());
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (held.values[i]), std::bit_cast<std::uint32_t> (state.values[i])) << "parameter " << i;
    }
}
