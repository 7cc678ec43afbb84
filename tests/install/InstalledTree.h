#pragma once

// The trees the install fixture made (stage.cmake), the files each must hold, and a way to run
// the installed programs and the system's packaging tools on them.

#include "../common/Vst3PresetNames.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dorva
{
#if defined(__x86_64__)
    inline constexpr const char* vst3Architecture = "x86_64-linux";
#elif defined(__aarch64__)
    inline constexpr const char* vst3Architecture = "aarch64-linux";
#elif defined(__i386__)
    inline constexpr const char* vst3Architecture = "i386-linux";
#else
    #error "the VST3 folder name of this architecture is not known"
#endif

    inline const juce::File scratch { juce::String (DORVA_INSTALL_SCRATCH) };

    // One installed tree: the folder it lies in, the path of its prefix inside that folder
    // ("usr/" or nothing), and the prefix its programs were installed for (the one written into
    // the desktop entry).
    struct InstalledRoot
    {
        const char* name;
        juce::File folder;
        std::string lead;
        std::string prefix;

        juce::File installed (const std::string& relative) const
        {
            return folder.getChildFile (juce::String (lead + relative));
        }
    };

    inline std::ostream& operator<< (std::ostream& out, const InstalledRoot& root) { return out << root.name; }

    inline const InstalledRoot stagedRoot { "Staged", scratch.getChildFile ("staged"), "usr/", "/usr" };
    inline const InstalledRoot prefixRoot { "Prefix", scratch.getChildFile ("prefix"), "",
                                            scratch.getChildFile ("prefix").getFullPathName().toStdString() };
    inline const InstalledRoot unpackedRoot { "Unpacked", scratch.getChildFile ("unpacked"), "usr/", "/usr" };
    inline const InstalledRoot unpackedPythonRoot { "UnpackedPython", scratch.getChildFile ("unpacked-python"), "usr/", "/usr" };

    // What an install holds: everything (cmake --install), or one of the two Debian packages.
    enum class Part
    {
        all,
        instrument, // dorva-demo: all but the Python package
        python      // python3-dorva: the Python package
    };

    inline const juce::File package = scratch.getChildFile ("package/dorva.deb");
    inline const juce::File pythonPackage = scratch.getChildFile ("package/python3-dorva.deb");

    inline const char* const appId = "com.kvarnlo.dorva";
    inline const std::vector<int> iconSizes { 16, 22, 24, 32, 48, 64, 96, 128 };

    // Where the Python module lies below its prefix: Debian's own folder under /usr,
    // site-packages under any other prefix.
    inline std::string pythonFolder (bool underUsr)
    {
        return underUsr ? "lib/python3/dist-packages" : DORVA_PYTHON_VERSIONED_DIR "/site-packages";
    }

    // Every file an install holds, below its prefix, with whether it is a program.
    struct ExpectedFile
    {
        std::string path;
        bool program = false;
    };

    inline std::vector<ExpectedFile> expectedFiles (bool underUsr, Part part = Part::all)
    {
        const std::string vst3 = "lib/vst3/DORVA-DEMO.vst3/Contents/";
        const std::string lv2 = "lib/lv2/DORVA-DEMO.lv2/";
        const std::string app = appId;

        std::vector<ExpectedFile> files {
            { "bin/DORVA-DEMO", true },
            { "bin/dorva-render", true },
            { vst3 + vst3Architecture + "/DORVA-DEMO.so" },
            { vst3 + "Resources/moduleinfo.json" },
            { lv2 + "libDORVA-DEMO.so" },
            { lv2 + "manifest.ttl" },
            { lv2 + "dsp.ttl" },
            { lv2 + "ui.ttl" },
            { lv2 + "presets.ttl" },
            { "lib/clap/kvarnlo/DORVA-DEMO.clap" },
            { "share/applications/" + app + ".desktop" },
            { "share/metainfo/" + app + ".metainfo.xml" },
            { "share/man/man1/dorva-render.1.gz" },
            { "share/man/man1/DORVA-DEMO.1.gz" },
            { "share/doc/dorva-demo/README.md" },
            { "share/doc/dorva-demo/copyright" },
            { "share/doc/dorva-demo/changelog.gz" },
        };

        for (int program = 0; program < ProgramBank::programCount; ++program)
            files.push_back ({ std::string ("share/vst3/presets/") + vst3PresetFolder + "/" + vst3PresetFileName (program).toStdString() });

        for (const int size : iconSizes)
        {
            const auto folder = std::to_string (size) + "x" + std::to_string (size);
            files.push_back ({ "share/icons/hicolor/" + folder + "/apps/" + app + ".png" });
        }

        // The Python package, with the documents its own Debian package carries.
        const std::vector<ExpectedFile> python {
            { pythonFolder (underUsr) + "/" DORVA_PYTHON_MODULE_FILE },
            { pythonFolder (underUsr) + "/dorva/__init__.py" },
            { pythonFolder (underUsr) + "/dorva/__init__.pyi" },
            { pythonFolder (underUsr) + "/dorva/py.typed" },
            { "share/doc/python3-dorva/copyright" },
            { "share/doc/python3-dorva/changelog.gz" },
        };

        if (part == Part::python)
            return python;

        if (part == Part::all)
            files.insert (files.end(), python.begin(), python.end());

        return files;
    }

    // A tree as lines "d755 usr/lib/vst3" and "f644 usr/lib/vst3/...", sorted: what a listing
    // of a folder holding the files below `lead` must show, its folders included, for an
    // install under /usr or under another prefix.
    inline juce::StringArray expectedListing (const std::string& lead, bool underUsr, Part part = Part::all)
    {
        juce::StringArray lines;

        for (const auto& file : expectedFiles (underUsr, part))
        {
            const auto path = lead + file.path;
            lines.addIfNotAlreadyThere (juce::String (file.program ? "f755 " : "f644 ") + path);

            for (auto folder = std::filesystem::path (path).parent_path(); ! folder.empty(); folder = folder.parent_path())
                lines.addIfNotAlreadyThere ("d755 " + juce::String (folder.string()));
        }

        lines.sort (false);
        return lines;
    }

    // What a program printed on its standard output and error, and how it ended.
    struct Ran
    {
        int exitCode = -1;
        std::string output;
    };

    // Runs a command; "NAME=VALUE" words before it set its environment (through env).
    inline Ran run (const juce::StringArray& command, int timeoutMs = 120000)
    {
        juce::StringArray words { "env" };
        words.addArray (command);

        juce::ChildProcess child;
        if (! child.start (words, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};

        Ran ran;
        ran.output = child.readAllProcessOutput().toStdString();
        if (! child.waitForProcessToFinish (timeoutMs))
        {
            child.kill();
            return ran;
        }

        ran.exitCode = static_cast<int> (child.getExitCode());
        return ran;
    }
}
