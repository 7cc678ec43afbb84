#include "Parameters.h"
#include "PresetFolder.h"
#include "PresetName.h"
#include "ProgramBank.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

using namespace dorva;
using namespace dorva::presets;

// The user's preset files: what is written comes back bit for bit, a bad file is refused with
// its reason and changes nothing, a name is its own file, and a write never leaves half a file.

namespace
{
    // Values whose shortest decimals are long, tiny, negative zero and the range's ends.
    UserPreset awkwardPreset (const std::string& name)
    {
        UserPreset preset { name, 137, ProgramBank::makeProgram (137) };
        preset.values[0] = std::nextafter (0.1f, 1.0f);
        preset.values[1] = std::numeric_limits<float>::denorm_min();
        preset.values[2] = 1.0f;
        preset.values[firstMatrixIndex] = -0.0f;
        preset.values[firstMatrixIndex + 1] = -1.0f;
        preset.values[firstMatrixIndex + 2] = std::nextafter (-1.0f, 0.0f);
        preset.values[knob::cutoff] = 0.333333343f;
        return preset;
    }

    void expectSameBits (const Patch& expected, const Patch& actual)
    {
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (expected[i]), std::bit_cast<std::uint32_t> (actual[i])) << parameterId (i);
    }

    std::string textWith (const std::string& replacedKey, const std::string& line)
    {
        std::string text;
        const std::string written = encodePreset (awkwardPreset ("Base"));

        for (std::size_t start = 0; start < written.size();)
        {
            const auto end = written.find ('\n', start);
            const std::string current = written.substr (start, end - start);
            start = end + 1;
            const bool replaced = ! replacedKey.empty() && current.rfind (replacedKey + " ", 0) == 0;
            text += (replaced ? line : current) + (replaced && line.empty() ? "" : "\n");
        }

        return text;
    }

    void writeText (const std::string& path, const std::string& text)
    {
        std::ofstream out (path, std::ios::binary);
        out << text;
    }
}

TEST (PresetText, ValuesComeBackBitForBit)
{
    const UserPreset preset = awkwardPreset ("Varm bas \xc3\xa5\xc3\xa4\xc3\xb6");
    const auto reading = decodePreset (encodePreset (preset));

    ASSERT_TRUE (reading.preset.has_value()) << reading.error;
    EXPECT_EQ (reading.preset->name, preset.name);
    EXPECT_EQ (reading.preset->program, preset.program);
    expectSameBits (preset.values, reading.preset->values);
}

TEST (PresetText, TheFileReadsAsItsDocumentationSays)
{
    const std::string text = encodePreset (awkwardPreset ("Base"));
    EXPECT_EQ (text.rfind ("dorvapreset 1\nname Base\nprogram 138\nr0 0.10000001\n", 0), 0u) << text;
    EXPECT_NE (text.find ("\nr32 -0\nr33 -1\n"), std::string::npos) << text;
}

struct TextCase
{
    const char* name;
    std::string text;
    const char* errorPart; // nullptr: the preset loads
};

[[maybe_unused]] static void PrintTo (const TextCase& c, std::ostream* out) { *out << c.name; }

class PresetTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P (PresetTexts, AreTakenOrRefusedWithTheirReason)
{
    const auto reading = decodePreset (GetParam().text);

    if (GetParam().errorPart == nullptr)
    {
        ASSERT_TRUE (reading.preset.has_value()) << reading.error;
        expectSameBits (awkwardPreset ("Base").values, reading.preset->values);
        return;
    }

    EXPECT_FALSE (reading.preset.has_value());
    EXPECT_NE (reading.error.find (GetParam().errorPart), std::string::npos) << reading.error;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, PresetTexts,
    ::testing::Values (
        TextCase { "Empty", "", "empty" },
        TextCase { "Huge", "dorvapreset 1\n" + std::string (largestFile, '#'), "larger than 64 KiB" },
        TextCase { "Binary", std::string ("dorvapreset 1\nname A\0\x01\x02", 23), "not a text file" },
        TextCase { "AnotherFormat", "<?xml version=\"1.0\"?>\n", "not a preset of this instrument" },
        TextCase { "MissingValue", textWith ("r95", ""), "r95 is missing" },
        TextCase { "MissingName", textWith ("name", ""), "no name" },
        TextCase { "MissingProgram", textWith ("program", ""), "names no program" },
        TextCase { "DuplicateValue", textWith ("r7", "r7 0.5\nr7 0.5"), "r7 is given twice" },
        TextCase { "DuplicateName", textWith ("name", "name A\nname B"), "name is given twice" },
        TextCase { "ValueNotANumber", textWith ("r3", "r3 nan"), "not a finite number" },
        TextCase { "ValueWithUnit", textWith ("r3", "r3 0.5 Hz"), "not a finite number" },
        TextCase { "ProgramOutOfTheBank", textWith ("program", "program 265"), "not a program number" },
        TextCase { "KeyWithoutValue", textWith ("r3", "r3"), "has no value" },
        TextCase { "NameWithSlash", textWith ("name", "name a/b"), "slash" },
        TextCase { "UnknownKeysAndNotes", textWith ("program", "program 138\n# a note\ncolour blue\n\nr96 0.5"), nullptr },
        TextCase { "NewerVersionWithoutProgram",
                   "dorvapreset 7\n" + textWith ("program", "wavetable 12").substr (14), nullptr },
        TextCase { "WindowsLineEnds", [] {
                       std::string text = encodePreset (awkwardPreset ("Base")), crlf;
                       for (char c : text)
                           crlf += c == '\n' ? std::string ("\r\n") : std::string (1, c);
                       return crlf;
                   }(), nullptr }),
    [] (const auto& tested) { return std::string (tested.param.name); });

TEST (PresetText, AValueBeyondItsRangeIsLimitedToIt)
{
    const auto reading = decodePreset (textWith ("r0", "r0 7.5"));
    ASSERT_TRUE (reading.preset.has_value()) << reading.error;
    EXPECT_EQ (reading.preset->values[0], 1.0f);
}

TEST (PresetName, NamesThatAreNoSafeFileNameAreRefused)
{
    for (const char* bad : { "", "a/b", "..", ".hidden", " lead", "trail ", "new\nline", "tab\there", "\x7f", "\xc2\x85",
                             "\xff\xfe", "\xc0\xaf", "\xed\xa0\x80" })
        EXPECT_TRUE (whyNotAName (bad).has_value()) << bad;

    EXPECT_TRUE (whyNotAName (std::string (longestName + 1, 'a')).has_value());

    for (const char* good : { "a", "Varm bas", "\xc3\x85ska 2", "a.b", "a\\b" })
        EXPECT_FALSE (whyNotAName (good).has_value()) << good;

    EXPECT_FALSE (whyNotAName (std::string (longestName, 'a')).has_value());
}

class PresetFolderTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    const std::string folder = scratch / "Kvarnlo/DORVA";
    const UserPreset kept = awkwardPreset ("Kept");

    void SetUp() override { ASSERT_TRUE (writePreset (folder, kept, false).ok()); }

    // What was there before a refused operation is all there still.
    void expectNothingLost()
    {
        const auto reading = readPreset (folder, "Kept");
        ASSERT_TRUE (reading.preset.has_value()) << reading.error;
        expectSameBits (kept.values, reading.preset->values);
    }
};

TEST_F (PresetFolderTest, SaveListRenameAndDelete)
{
    UserPreset other = kept;
    other.name = "apa";
    other.values[5] = 0.25f;
    ASSERT_TRUE (writePreset (folder, other, false).ok());
    other.name = "Bepa";
    ASSERT_TRUE (writePreset (folder, other, false).ok());
    EXPECT_EQ (listPresets (folder), (std::vector<std::string> { "apa", "Bepa", "Kept" }));

    other.values[5] = 0.75f;
    EXPECT_EQ (writePreset (folder, other, false).outcome, Outcome::exists);
    EXPECT_EQ (readPreset (folder, "Bepa").preset->values[5], 0.25f) << "not replaced unless asked";
    ASSERT_TRUE (writePreset (folder, other, true).ok());
    EXPECT_EQ (readPreset (folder, "Bepa").preset->values[5], 0.75f);

    EXPECT_EQ (renamePreset (folder, "Bepa", "apa", false).outcome, Outcome::exists);
    ASSERT_TRUE (renamePreset (folder, "Bepa", "Cepa", false).ok());
    EXPECT_EQ (readPreset (folder, "Cepa").preset->name, "Cepa");
    ASSERT_TRUE (deletePreset (folder, "apa").ok());
    EXPECT_EQ (listPresets (folder), (std::vector<std::string> { "Cepa", "Kept" }));
    EXPECT_FALSE (deletePreset (folder, "apa").ok());
    expectNothingLost();

    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator (folder))
        ++files;
    EXPECT_EQ (files, 2);
}

TEST_F (PresetFolderTest, BadFilesAndFoldersAreRefusedAndNothingIsLost)
{
    writeText (folder + "/Empty.dorvapreset", "");
    EXPECT_NE (readPreset (folder, "Empty").error.find ("empty"), std::string::npos);

    writeText (folder + "/Huge.dorvapreset", std::string (4 * largestFile, 'x'));
    EXPECT_NE (readPreset (folder, "Huge").error.find ("larger than"), std::string::npos);

    ASSERT_EQ (::mkfifo ((folder + "/Endless.dorvapreset").c_str(), 0600), 0);
    EXPECT_NE (readPreset (folder, "Endless").error.find ("not a regular file"), std::string::npos);
    EXPECT_EQ (writePreset (folder, UserPreset { "Endless", 0, defaultPatch() }, true).outcome, Outcome::failed);
    EXPECT_FALSE (deletePreset (folder, "Endless").ok());

    EXPECT_EQ (listPresets (folder), (std::vector<std::string> { "Empty", "Huge", "Kept" })) << "the FIFO is no preset";

    for (const char* name : { "a/b", "new\nline", "../Kept" })
    {
        EXPECT_EQ (writePreset (folder, UserPreset { name, 0, defaultPatch() }, true).outcome, Outcome::failed) << name;
        EXPECT_FALSE (readPreset (folder, name).preset.has_value()) << name;
    }
    EXPECT_FALSE (std::filesystem::exists (scratch.path / "Kvarnlo/DORVA/a"));

    // A device where the preset's file would be, reached through a link, stays the device.
    ASSERT_EQ (::symlink ("/dev/null", (folder + "/Device.dorvapreset").c_str()), 0);
    const auto onDevice = writePreset (folder, UserPreset { "Device", 0, defaultPatch() }, true);
    EXPECT_EQ (onDevice.outcome, Outcome::failed);
    EXPECT_NE (onDevice.error.find ("left as it is"), std::string::npos) << onDevice.error;
    struct stat info {};
    ASSERT_EQ (::stat ("/dev/null", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));

    // A device as the folder.
    ASSERT_EQ (::symlink ("/dev/null", (scratch / "device-folder").c_str()), 0);
    const auto inDevice = writePreset (scratch / "device-folder", kept, true);
    EXPECT_EQ (inDevice.outcome, Outcome::failed);
    EXPECT_NE (inDevice.error.find ("not a folder"), std::string::npos) << inDevice.error;

    expectNothingLost();
}

TEST_F (PresetFolderTest, LinksAreWrittenThrough)
{
    // The folder a link, as when the user keeps presets elsewhere.
    std::filesystem::create_directories (scratch.path / "elsewhere");
    ASSERT_EQ (::symlink ((scratch / "elsewhere").c_str(), (scratch / "linked").c_str()), 0);
    ASSERT_TRUE (writePreset (scratch / "linked", kept, false).ok());
    EXPECT_TRUE (std::filesystem::is_regular_file (scratch.path / "elsewhere/Kept.dorvapreset"));
    EXPECT_TRUE (std::filesystem::is_symlink (scratch.path / "linked"));

    // A preset's file a link: the file it leads to is replaced, the link stays.
    ASSERT_EQ (::symlink ((folder + "/Kept.dorvapreset").c_str(), (folder + "/Alias.dorvapreset").c_str()), 0);
    UserPreset changed = kept;
    changed.name = "Alias";
    changed.values[0] = 0.5f;
    ASSERT_TRUE (writePreset (folder, changed, true).ok());
    EXPECT_TRUE (std::filesystem::is_symlink (folder + "/Alias.dorvapreset"));
    EXPECT_EQ (readPresetFile (folder + "/Kept.dorvapreset").preset->values[0], 0.5f);
}

TEST_F (PresetFolderTest, TwoInstancesSavingAtOnceLeaveOneWholePreset)
{
    UserPreset first = kept, second = kept;
    first.name = second.name = "Shared";
    first.values.values.fill (0.25f);
    second.values.values.fill (0.75f);

    std::thread a ([&] { for (int i = 0; i < 200; ++i) writePreset (folder, first, true); });
    std::thread b ([&] { for (int i = 0; i < 200; ++i) writePreset (folder, second, true); });

    for (int i = 0; i < 200; ++i)
    {
        if (const auto reading = readPreset (folder, "Shared"); reading.preset.has_value())
        {
            EXPECT_TRUE (reading.preset->values == first.values || reading.preset->values == second.values);
        }
    }

    a.join();
    b.join();
    const auto last = readPreset (folder, "Shared");
    ASSERT_TRUE (last.preset.has_value()) << last.error;
    EXPECT_EQ (listPresets (folder), (std::vector<std::string> { "Kept", "Shared" })) << "no temporary file left";
}

TEST (PresetFolderPath, FollowsTheDataHomeOfTheUser)
{
    const char* data = std::getenv ("XDG_DATA_HOME");
    const std::string saved = data != nullptr ? data : "";
    const char* home = std::getenv ("HOME");
    const std::string savedHome = home != nullptr ? home : "";

    setenv ("XDG_DATA_HOME", "/data/", 1);
    EXPECT_EQ (userFolder(), "/data/Kvarnlo/DORVA");
    setenv ("XDG_DATA_HOME", "relative", 1);
    setenv ("HOME", "/home/someone", 1);
    EXPECT_EQ (userFolder(), "/home/someone/.local/share/Kvarnlo/DORVA") << "a relative data home is passed over";

    if (data != nullptr) setenv ("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv ("XDG_DATA_HOME");
    if (home != nullptr) setenv ("HOME", savedHome.c_str(), 1); else unsetenv ("HOME");
}
