#include "../common/CaseName.h"
#include "../render/ScratchFolder.h"
#include "InstalledTree.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dorva;

// Each way of installing holds exactly the expected files, with the usual permissions: the
// programs executable, everything else (the plug-in modules too) only readable, folders 755.

namespace
{
    juce::String octal (unsigned bits)
    {
        return juce::String (std::to_string ((bits >> 6) & 7u) + std::to_string ((bits >> 3) & 7u) + std::to_string (bits & 7u));
    }

    // A folder on disk in the form of expectedListing.
    juce::StringArray listFolder (const juce::File& folder)
    {
        namespace fs = std::filesystem;
        juce::StringArray lines;
        const fs::path top (folder.getFullPathName().toStdString());

        for (const auto& entry : fs::recursive_directory_iterator (top))
        {
            const auto status = entry.symlink_status();
            const auto kind = fs::is_directory (status) ? "d" : fs::is_regular_file (status) ? "f" : "?";
            lines.add (kind + octal (static_cast<unsigned> (status.permissions() & fs::perms::mask)) + " "
                       + juce::String (fs::relative (entry.path(), top).string()));
        }

        lines.sort (false);
        return lines;
    }

    // The package's data archive, as `dpkg-deb --contents` lists it ("drwxr-xr-x root/root 0
    // 2026-12-21 17:00 ./usr/"), in the form of expectedListing; every entry owned by root.
    juce::StringArray listPackage (const juce::File& deb)
    {
        const auto listed = run ({ "dpkg-deb", "--contents", deb.getFullPathName() });
        EXPECT_EQ (listed.exitCode, 0) << listed.output;

        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines (juce::String (listed.output)))
        {
            juce::StringArray words;
            words.addTokens (line, " ", "");
            words.removeEmptyStrings();
            if (words.size() < 6)
                continue;

            EXPECT_EQ (words[1], "root/root") << line;

            const auto mode = words[0];
            // The path is the rest of the line (file names may hold blanks).
            auto path = line.fromFirstOccurrenceOf (" ./", false, false).trimCharactersAtEnd ("/");
            if (path.isEmpty())
                continue; // the archive's own top

            unsigned bits = 0;
            for (int i = 1; i < 10; ++i)
                bits = bits * 2 + (mode[i] == '-' ? 0u : 1u);

            lines.add (juce::String (mode[0] == '-' ? "f" : juce::String::charToString (mode[0]))
                       + octal (bits) + " " + path);
        }

        lines.sort (false);
        return lines;
    }

    struct Listing
    {
        const char* name;
        std::string lead;
        juce::StringArray (*list)();
        Part part = Part::all;
    };

    std::ostream& operator<< (std::ostream& out, const Listing& listing) { return out << listing.name; }

    class InstalledTree : public ::testing::TestWithParam<Listing>
    {
    };

    TEST_P (InstalledTree, HoldsExactlyTheExpectedFiles)
    {
        const auto& listing = GetParam();
        const auto found = listing.list();
        const auto expected = expectedListing (listing.lead, listing.lead == "usr/", listing.part);

        for (const auto& line : expected)
            EXPECT_TRUE (found.contains (line)) << "missing: " << line;

        for (const auto& line : found)
            EXPECT_TRUE (expected.contains (line)) << "not expected: " << line;
    }

    INSTANTIATE_TEST_SUITE_P (
        EachWay, InstalledTree,
        ::testing::Values (
            Listing { "DestDir", "usr/", [] { return listFolder (stagedRoot.folder); } },
            Listing { "Prefix", "", [] { return listFolder (prefixRoot.folder); } },
            Listing { "PackageContents", "usr/", [] { return listPackage (package); }, Part::instrument },
            Listing { "PackageUnpacked", "usr/", [] { return listFolder (unpackedRoot.folder); }, Part::instrument },
            Listing { "PythonPackageContents", "usr/", [] { return listPackage (pythonPackage); }, Part::python },
            Listing { "PythonPackageUnpacked", "usr/", [] { return listFolder (unpackedPythonRoot.folder); }, Part::python }),
        CaseName {});

    struct DebianPackage
    {
        const char* name;
        const juce::File* deb;
        Part part;
    };

    std::ostream& operator<< (std::ostream& out, const DebianPackage& debian) { return out << debian.name; }

    class InstalledPackage : public ::testing::TestWithParam<DebianPackage>
    {
    };

    // dpkg installs the package into a root of its own (with a database of its own, in which the
    // libraries it depends on are not installed) and removes every file of it again.
    TEST_P (InstalledPackage, InstallsAndPurgesCleanlyInARootOfItsOwn)
    {
        const auto& debian = GetParam();
        const ScratchFolder root;
        for (const auto* folder : { "var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log" })
            ASSERT_TRUE (root.file (folder).createDirectory());
        for (const auto* file : { "var/lib/dpkg/status", "var/lib/dpkg/available" })
            ASSERT_TRUE (root.file (file).create());

        const juce::StringArray dpkg { "dpkg", "--root=" + root.folder.getFullPathName(), "--force-not-root", "--force-depends" };

        auto install = dpkg;
        install.addArray ({ "--install", debian.deb->getFullPathName() });
        const auto installed = run (install);
        ASSERT_EQ (installed.exitCode, 0) << installed.output;

        const auto status = run ({ "dpkg-query", "--admindir=" + root.file ("var/lib/dpkg").getFullPathName(),
                                   "--show", "--showformat=${Status}", debian.name });
        EXPECT_EQ (status.output, "install ok installed");
        EXPECT_EQ (listFolder (root.file ("usr")), expectedListing ("", true, debian.part));

        auto purge = dpkg;
        purge.addArray ({ "--purge", debian.name });
        const auto purged = run (purge);
        ASSERT_EQ (purged.exitCode, 0) << purged.output;
        EXPECT_EQ (root.names(), juce::StringArray { "var" });
    }

    INSTANTIATE_TEST_SUITE_P (EachPackage, InstalledPackage,
                              ::testing::Values (DebianPackage { "dorva-demo", &package, Part::instrument },
                                                 DebianPackage { "python3-dorva", &pythonPackage, Part::python }),
                              [] (const ::testing::TestParamInfo<DebianPackage>& named)
                              {
                                  return std::string (named.param.part == Part::python ? "Python" : "Instrument");
                              });
}
