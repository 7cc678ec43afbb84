#include "../common/StateRecord.h"
#include "../common/Vst3PresetNames.h"
#include "HostedPlugin.h"
#include "HostedState.h"
#include "Parameters.h"
#include "ProgramBank.h"

#include <cmath>

using namespace dorva;

// The VST3 preset files, one a program, in the folders the VST3 SDK names for Linux under a
// presets folder (COMPANY/PLUGIN): each a well-formed preset file of the SDK's layout, and
// loaded into the built module through JUCE's VST3 hosting as a host loads a preset file (the
// SDK's own preset reader, which checks the class id against the module's).

namespace
{
    juce::File presetFolder() { return juce::File (juce::String (DORVA_VST3_PRESETS)).getChildFile (vst3PresetFolder); }

    juce::File presetFile (int program) { return presetFolder().getChildFile (vst3PresetFileName (program)); }

    // The processor's class id as the module lists it in its moduleinfo.json.
    juce::String processorClassId()
    {
        const auto info = builtBundle().getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
        const auto before = info.upToFirstOccurrenceOf ("\"Audio Module Class\"", false, false);
        return before.fromLastOccurrenceOf ("\"CID\": \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    }

    // Loads a .vstpreset file's bytes into the instance, as a host loads a preset file.
    bool loadPresetFile (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        struct Loader final : juce::ExtensionsVisitor
        {
            explicit Loader (const juce::MemoryBlock& b) : bytes (b) {}
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }
            const juce::MemoryBlock& bytes;
            bool loaded = false;
        };

        Loader loader (bytes);
        plugin.getExtensions (loader);
        return loader.loaded;
    }

    std::int64_t int64At (const juce::MemoryBlock& bytes, std::size_t at)
    {
        return static_cast<std::int64_t> (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + at));
    }

    juce::String textAt (const juce::MemoryBlock& bytes, std::size_t at, std::size_t length)
    {
        return juce::String (static_cast<const char*> (bytes.getData()) + at, length);
    }

    // One instance for the whole table, as a host loads one preset after another; before the
    // first, a project state in English at a width of its own.
    class PresetFile : public ::testing::TestWithParam<int>
    {
    protected:
        static void SetUpTestSuite()
        {
            plugin = loadBuiltPlugin();
            if (plugin == nullptr)
                return;

            Record project;
            project.program = 3;
            project.english = 1;
            project.editorWidth = 1500;
            const auto hostState = vst3::hostStateFor (record::bytesOf (project));
            plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
        }

        static void TearDownTestSuite() { plugin.reset(); }

        static inline std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    std::string programCaseName (const ::testing::TestParamInfo<int>& info)
    {
        return "program_" + juce::String (info.param + 1).paddedLeft ('0', 3).toStdString();
    }

    TEST_P (PresetFile, IsWellFormedAndLoadsTheProgramKeepingLanguageAndWidth)
    {
        ASSERT_NE (plugin, nullptr) << "could not load " << builtBundle().getFullPathName();
        const int program = GetParam();
        juce::MemoryBlock bytes;
        ASSERT_TRUE (presetFile (program).loadFileAsData (bytes)) << presetFile (program).getFullPathName();

        // Header: 'VST3', version 1, the class id, the offset of the chunk list.
        ASSERT_GE (bytes.getSize(), 48u);
        EXPECT_EQ (textAt (bytes, 0, 4), "VST3");
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4), 1u);
        EXPECT_EQ (textAt (bytes, 8, 32), processorClassId());
        const auto listAt = int64At (bytes, 40);

        // The chunk list: one chunk, the component state, from the header's end to the list.
        ASSERT_EQ (static_cast<std::size_t> (listAt) + 4 + 4 + 4 + 8 + 8, bytes.getSize());
        EXPECT_EQ (textAt (bytes, static_cast<std::size_t> (listAt), 4), "List");
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + listAt + 4), 1u);
        EXPECT_EQ (textAt (bytes, static_cast<std::size_t> (listAt) + 8, 4), "Comp");
        EXPECT_EQ (int64At (bytes, static_cast<std::size_t> (listAt) + 12), 48);
        EXPECT_EQ (int64At (bytes, static_cast<std::size_t> (listAt) + 20), listAt - 48);

        ASSERT_TRUE (loadPresetFile (*plugin, bytes));
        const auto saved = record::fieldsOf (recordOf (*plugin));
        const auto values = ProgramBank::makeProgram (program);
        EXPECT_EQ (saved.program, program);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (record::bitsOf (saved.values[i]), record::bitsOf (values[i])) << "parameter " << i;
        EXPECT_EQ (saved.english, 1);
        EXPECT_EQ (saved.editorWidth, 1500);
    }

    INSTANTIATE_TEST_SUITE_P (Vst3, PresetFile, ::testing::Range (0, ProgramBank::programCount), programCaseName);

    TEST (PresetFolder, HoldsTheProgramsFilesAndNothingElse)
    {
        juce::StringArray expected;
        for (int program = 0; program < ProgramBank::programCount; ++program)
            expected.add (presetFile (program).getFileName());

        juce::StringArray found;
        for (const auto& file : presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (file.getFileName());

        expected.sort (false);
        found.sort (false);
        EXPECT_EQ (found, expected);
    }
}
