#include "InstalledTree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dorva;

// The Debian packages' control fields, their dependencies and what lintian says of them: the
// instrument's package, which needs no Python, and python3-dorva, the Python package's.

namespace
{
    struct PackageFacts
    {
        const char* name;
        const juce::File* deb;
        const char* section;
        std::vector<std::string> binaries; // below /usr
        bool python;                       // whether it depends on the interpreter
    };

    std::ostream& operator<< (std::ostream& out, const PackageFacts& facts) { return out << facts.name; }

    const PackageFacts instrumentPackage { "dorva-demo", &package, "sound",
                                           { "bin/DORVA-DEMO", "bin/dorva-render", "lib/lv2/DORVA-DEMO.lv2/libDORVA-DEMO.so",
                                             "lib/clap/kvarnlo/DORVA-DEMO.clap",
                                             std::string ("lib/vst3/DORVA-DEMO.vst3/Contents/") + vst3Architecture + "/DORVA-DEMO.so" },
                                           false };
    const PackageFacts pythonModulePackage { "python3-dorva", &pythonPackage, "python",
                                             { pythonFolder (true) + "/" DORVA_PYTHON_MODULE_FILE }, true };

    class DebianPackageOf : public ::testing::TestWithParam<PackageFacts>
    {
    };

    juce::String field (const juce::File& deb, const juce::String& name)
    {
        const auto shown = run ({ "dpkg-deb", "--field", deb.getFullPathName(), name });
        EXPECT_EQ (shown.exitCode, 0) << shown.output;
        return juce::String (shown.output).trimEnd();
    }

    // The package names of a Depends-style field, versions and architecture qualifiers left out.
    std::set<std::string> packageNames (const juce::String& relations)
    {
        std::set<std::string> names;
        juce::StringArray alternatives;
        alternatives.addTokens (relations, ",|", "");

        for (const auto& alternative : alternatives)
            names.insert (alternative.upToFirstOccurrenceOf ("(", false, false)
                              .upToFirstOccurrenceOf (":", false, false).trim().toStdString());

        return names;
    }

    // The shared libraries an ELF file asks for, as objdump shows its dynamic section.
    juce::StringArray neededLibraries (const juce::File& binary)
    {
        const auto dumped = run ({ "objdump", "-p", binary.getFullPathName() });
        EXPECT_EQ (dumped.exitCode, 0) << dumped.output;

        juce::StringArray needed;
        for (const auto& line : juce::StringArray::fromLines (juce::String (dumped.output)))
            if (line.trim().startsWith ("NEEDED"))
                needed.add (line.trim().fromFirstOccurrenceOf ("NEEDED", false, false).trim());

        return needed;
    }

    // For each library file name, the installed packages that hold a library of that name, as
    // dpkg-query shows them ("libc6:amd64, libc6-dev:amd64: /lib/x86_64-linux-gnu/libc.so.6").
    std::map<juce::String, std::set<std::string>> packagesHolding (const juce::StringArray& sonames)
    {
        juce::StringArray command { "dpkg-query", "--search" };
        for (const auto& soname : sonames)
            command.add ("*/" + soname);

        std::map<juce::String, std::set<std::string>> owners;
        for (const auto& line : juce::StringArray::fromLines (juce::String (run (command).output)))
            if (line.contains (": /") && ! line.startsWith ("diversion"))
                for (const auto& name : packageNames (line.upToFirstOccurrenceOf (": /", false, false)))
                    owners[line.fromLastOccurrenceOf ("/", false, false)].insert (name);

        return owners;
    }

    TEST_P (DebianPackageOf, ControlFieldsNameItsIdentity)
    {
        const auto& facts = GetParam();
        const std::pair<const char*, juce::String> fields[] {
            { "Package", facts.name },
            { "Version", "1.0.0" },
            { "Section", facts.section },
            { "Priority", "optional" },
            { "Maintainer", DORVA_PACKAGE_MAINTAINER },
            { "Architecture", juce::String (run ({ "dpkg", "--print-architecture" }).output).trim() },
        };

        for (const auto& [name, value] : fields)
            EXPECT_EQ (field (*facts.deb, name), value) << name;

        // A one-line synopsis, then an extended description.
        const auto description = juce::StringArray::fromLines (field (*facts.deb, "Description"));
        ASSERT_GE (description.size(), 3);
        EXPECT_TRUE (description[0].isNotEmpty() && description[0].length() < 80) << description[0];
        EXPECT_TRUE (description[1].startsWith (" ")) << description[1];
    }

    TEST_P (DebianPackageOf, DependsOnThePackageOfEveryLibraryItsBinariesLoad)
    {
        const auto& facts = GetParam();
        const auto depends = field (*facts.deb, "Depends");
        const auto named = packageNames (depends);

        // dpkg-shlibdeps writes each with the least version the binaries need; the Python module
        // names the interpreters it runs in, from one version up to the next, and only it: the
        // instrument's package names no Python at all, nor does it recommend numpy.
        juce::StringArray relations;
        relations.addTokens (depends, ",", "");
        for (const auto& relation : relations)
            EXPECT_TRUE (relation.contains ("(>= ") || relation.trim().startsWith ("python3 (<< ")) << relation;
        EXPECT_EQ (named.count ("python3") > 0, facts.python) << depends;
        const auto recommends = field (*facts.deb, "Recommends");
        EXPECT_EQ (recommends.contains ("python"), facts.python) << recommends;
        if (! facts.python)
        {
            EXPECT_FALSE (depends.containsIgnoreCase ("python")) << depends;
        }

        const auto& root = facts.python ? unpackedPythonRoot : unpackedRoot;
        std::map<juce::String, juce::StringArray> needed; // library -> the binaries that need it
        for (const auto& binary : facts.binaries)
        {
            const auto libraries = neededLibraries (root.installed (binary));
            EXPECT_FALSE (libraries.isEmpty()) << binary;
            for (const auto& library : libraries)
                needed[library].add (binary);
        }

        juce::StringArray sonames;
        for (const auto& [soname, users] : needed)
            sonames.add (soname);
        const auto owners = packagesHolding (sonames);

        for (const auto& [soname, users] : needed)
        {
            const auto found = owners.find (soname);
            ASSERT_TRUE (found != owners.end()) << soname << " is in no installed package";

            bool depended = false;
            for (const auto& owner : found->second)
                depended = depended || named.count (owner) > 0;

            EXPECT_TRUE (depended) << users.joinIntoString (", ") << " need " << soname
                                   << ", which no package in Depends holds: " << depends;
        }
    }

    TEST_P (DebianPackageOf, LintianFindsNoErrorAndNoMissingHardening)
    {
        const auto checked = run ({ "lintian", "--tag-display-limit", "0", "--display-info", "--pedantic",
                                    GetParam().deb->getFullPathName() }, 600000);
        std::cout << checked.output;

        // Every binary is built with Debian's hardening flags (cmake/Hardening.cmake): lintian's
        // hardening tags, informational ones included, name a binary built without some of them.
        // An unoptimised (Debug) build has no fortified calls, which need the optimiser.
        constexpr bool hardened = DORVA_HARDENED;
        constexpr bool fortified = DORVA_FORTIFIED;
        for (const auto& line : juce::StringArray::fromLines (juce::String (checked.output)))
        {
            EXPECT_FALSE (line.startsWith ("E: ")) << line;
            if (hardened && line.contains (": hardening-"))
            {
                EXPECT_TRUE (! fortified && line.contains (": hardening-no-fortify-functions")) << line;
            }
        }

        EXPECT_EQ (checked.exitCode, 0) << checked.output;
    }

    INSTANTIATE_TEST_SUITE_P (Each, DebianPackageOf, ::testing::Values (instrumentPackage, pythonModulePackage),
                              [] (const ::testing::TestParamInfo<PackageFacts>& named)
                              {
                                  return std::string (named.param.python ? "Python" : "Instrument");
                              });
}
