#include "../render/ScratchFolder.h"
#include "../common/CaseName.h"
#include "InstalledTree.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace dorva;

// What is installed runs from where it was installed: dorva-render renders, an LV2 host finds
// the bundle, the Python module imports and renders, and the manual page lists what --help does.

namespace
{
    class InstalledPrograms : public ::testing::TestWithParam<InstalledRoot>
    {
    protected:
        juce::String renderer() const { return GetParam().installed ("bin/dorva-render").getFullPathName(); }
    };

    // The options a text names: words that start with one or two hyphens and a letter.
    std::set<std::string> optionsIn (const std::string& text)
    {
        static const std::regex option { R"((^|[^\w-])(--?[A-Za-z][A-Za-z0-9-]*))" };
        std::set<std::string> found;

        for (auto it = std::sregex_iterator (text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
            found.insert ((*it)[2].str());

        return found;
    }

    // A manual page's text with roff's escapes for hyphens and fonts taken out.
    std::string pageText (const juce::File& page)
    {
        juce::FileInputStream file (page);
        juce::GZIPDecompressorInputStream unzipped (&file, false, juce::GZIPDecompressorInputStream::gzipFormat);
        auto text = unzipped.readEntireStreamAsString();
        return text.replace ("\\-", "-").replace ("\\fB", "").replace ("\\fR", "").replace ("\\fI", "").replace ("\\fP", "").toStdString();
    }

    TEST_P (InstalledPrograms, DorvaRenderRendersTheDemoAsTheBuiltOneDoes)
    {
        const ScratchFolder folder;
        const auto installed = run ({ renderer(), "--demo", folder.path ("installed.wav") });
        ASSERT_EQ (installed.exitCode, 0) << installed.output;
        const auto built = run ({ DORVA_RENDER_TOOL, "--demo", folder.path ("built.wav") });
        ASSERT_EQ (built.exitCode, 0) << built.output;

        EXPECT_GT (folder.file ("installed.wav").getSize(), 100000);
        EXPECT_TRUE (folder.file ("installed.wav").hasIdenticalContentTo (folder.file ("built.wav")));
    }

    TEST_P (InstalledPrograms, Lv2lsFindsOnlyOurPlugInInTheInstalledFolder)
    {
        const auto listed = run ({ "LV2_PATH=" + GetParam().installed ("lib/lv2").getFullPathName(), DORVA_LV2LS });
        EXPECT_EQ (listed.exitCode, 0) << listed.output;
        EXPECT_EQ (juce::String (listed.output).trim(), DORVA_LV2_URI);
    }

    TEST_P (InstalledPrograms, ManualPageListsTheOptionsOfHelpAndNoOthers)
    {
        const auto help = run ({ renderer(), "--help" });
        ASSERT_EQ (help.exitCode, 0) << help.output;
        const auto page = pageText (GetParam().installed ("share/man/man1/dorva-render.1.gz"));

        const auto inHelp = optionsIn (help.output);
        const auto inPage = optionsIn (page);
        ASSERT_TRUE (inHelp.count ("--demo") > 0 && inHelp.count ("-h") > 0); // the reading finds both forms

        for (const auto& option : inHelp)
            EXPECT_TRUE (inPage.count (option) > 0) << option << " is in --help, not in the manual page";
        for (const auto& option : inPage)
            EXPECT_TRUE (inHelp.count (option) > 0) << option << " is in the manual page, not in --help";
    }

    INSTANTIATE_TEST_SUITE_P (EachWay, InstalledPrograms, ::testing::Values (stagedRoot, prefixRoot, unpackedRoot),
                              CaseName {});

    class InstalledPython : public ::testing::TestWithParam<InstalledRoot>
    {
    };

    // Debian's interpreter imports the package from the installed folder (python3-dorva's files
    // in the Debian package's case) and renders with it.
    TEST_P (InstalledPython, ModuleImportsAndRendersFromTheInstalledFolder)
    {
        const auto folder = GetParam().installed (pythonFolder (GetParam().prefix == "/usr"));
        const auto rendered = run ({ "PYTHONPATH=" + folder.getFullPathName(), "PYTHONNOUSERSITE=1", DORVA_PYTHON, "-c",
                                     "import dorva; print(dorva.__file__); "
                                     "print(dorva.Instrument().render(notes=[(0, 1, 69, 100)], tail=0.5).shape)" });
        ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
        const auto lines = juce::StringArray::fromLines (juce::String (rendered.output).trim());
        EXPECT_TRUE (lines[0].startsWith (folder.getFullPathName())) << rendered.output;
        EXPECT_EQ (lines[1], "(2, 72000)");
    }

    INSTANTIATE_TEST_SUITE_P (EachWay, InstalledPython, ::testing::Values (stagedRoot, prefixRoot, unpackedPythonRoot),
                              CaseName {});
}
