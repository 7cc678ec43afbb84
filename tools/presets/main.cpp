// dorva-presets: writes the bank's programs as the presets hosts list, at build time.
//   dorva-presets lv2 BUNDLE BINARY   the LV2 bundle's Turtle beside its binary: manifest.ttl,
//                                     dsp.ttl (the plug-in and its ports), ui.ttl (the face),
//                                     presets.ttl (the programs)
//   dorva-presets vst3 FOLDER    FOLDER/COMPANY/PLUGIN/NNN NAME.vstpreset, one file a program

#include "Lv2Presets.h"
#include "ProgramPresets.h"
#include "Vst3PresetFile.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
    using namespace dorva::presets;

    // Writes the file in place, through a link, as its path names it.
    bool writeFile (const juce::File& file, const void* data, std::size_t size)
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk() || ! out.write (data, size))
        {
            std::cerr << "dorva-presets: cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        out.flush();
        return out.getStatus().wasOk();
    }

    bool writeText (const juce::File& file, const std::string& text)
    {
        return writeFile (file, text.data(), text.size());
    }

    // The bundle's Turtle, beside the binary the build put there.
    int writeLv2 (const juce::File& bundle, const std::string& binary)
    {
        if (! bundle.getChildFile (juce::String::fromUTF8 (binary.c_str())).existsAsFile())
        {
            std::cerr << "dorva-presets: no " << binary << " in " << bundle.getFullPathName() << "\n";
            return 1;
        }

        const Lv2Identity identity { JucePlugin_LV2URI, JucePlugin_Name, JucePlugin_Manufacturer, JucePlugin_VersionString, binary };
        const auto presets = bankPresets();
        const bool written = writeText (bundle.getChildFile (lv2PluginFile), lv2PluginTurtle (identity))
                          && writeText (bundle.getChildFile (lv2UiFile), lv2UiTurtle (identity))
                          && writeText (bundle.getChildFile (lv2PresetsFile), lv2PresetsTurtle (identity.uri, presets))
                          && writeText (bundle.getChildFile ("manifest.ttl"), lv2Manifest (identity, presets));
        return written ? 0 : 1;
    }

    int writeVst3 (const juce::File& root)
    {
        const auto folder = root.getChildFile (vst3FolderName (JucePlugin_Manufacturer)).getChildFile (vst3FolderName (JucePlugin_Name));
        if (! folder.createDirectory())
        {
            std::cerr << "dorva-presets: cannot make " << folder.getFullPathName() << "\n";
            return 1;
        }

        // Files of an earlier build whose names have changed would be listed beside the new ones.
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
            old.deleteFile();

        const auto classId = processorClassId();
        for (const auto& preset : bankPresets())
        {
            const auto bytes = vst3PresetFile (preset, classId);
            if (! writeFile (folder.getChildFile (juce::String::fromUTF8 (vst3PresetFileName (preset).c_str())), bytes.getData(), bytes.getSize()))
                return 1;
        }

        return 0;
    }
}

int main (int argc, char* argv[])
{
    const juce::String format = argc >= 3 ? argv[1] : "";
    const auto target = argc >= 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]) : juce::File();

    if (format == "lv2" && argc == 4)
        return writeLv2 (target, argv[3]);

    if (format == "vst3" && argc == 3)
        return writeVst3 (target);

    std::cerr << "usage: dorva-presets lv2 BUNDLE BINARY | dorva-presets vst3 FOLDER\n";
    return 2;
}
