#include "Lv2Presets.h"

#include "Turtle.h"

#include "Language.h"
#include "Parameters.h"
#include "ProgramBank.h"

#include "../../plugin/lv2/Ports.h"

#include <juce_core/juce_core.h>

namespace dorva::presets
{
    using namespace turtle;

    namespace
    {
        std::string bankUri (const std::string& pluginUri, int group)
        {
            return pluginUri + "/banks/" + padded (group + 1, 2);
        }

        std::string base64Of (const SavedState::ProgramRecord& record)
        {
            return juce::MemoryBlock (record.data(), record.size()).toBase64Encoding().toStdString();
        }

        std::string portValues (const ProgramPreset& preset)
        {
            const auto record = SavedState::read (preset.state.data(), preset.state.size());
            std::string out = "\tlv2:port ";
            for (int i = 0; i < parameterCount; ++i)
                out += std::string (i == 0 ? "" : " , ") + "[\n\t\tlv2:symbol " + quoted (parameterId (i))
                     + " ;\n\t\tpset:value " + number (record.has_value() ? record->values[i] : 0.0f) + "\n\t]";
            return out + " ;\n";
        }
    }

    std::string lv2PresetUri (const std::string& pluginUri, int number)
    {
        return pluginUri + "/programs/" + padded (number, 3);
    }

    std::string lv2PresetLabel (const ProgramPreset& preset)
    {
        const auto name = juce::String::fromUTF8 (preset.label.c_str()).fromFirstOccurrenceOf (" ", false, false).trim();
        return padded (preset.number, 3) + " " + name.toStdString();
    }

    std::string lv2PresetsTurtle (const std::string& pluginUri, const std::vector<ProgramPreset>& presets)
    {
        std::string out = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                          "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                          "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                          "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                          "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                          "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                          "\n"
                          "# The plug-in's state property: what the instrument saves, in JUCE's base 64.\n"
                          "<" + pluginUri + lv2::stateKeySuffix + ">\n"
                          "\ta rdf:Property ;\n"
                          "\trdfs:label \"state\" ;\n"
                          "\trdfs:range atom:String .\n";

        // The program menu's groups.
        for (int group = 0; group < ProgramBank::groupCount; ++group)
            out += "\n<" + bankUri (pluginUri, group) + ">\n"
                   "\ta pset:Bank ;\n"
                   "\trdfs:label " + inBothLanguages (ProgramBank::groupTitle (group, Language::swedish),
                                                      ProgramBank::groupTitle (group, Language::english)) + " .\n";

        for (const auto& preset : presets)
            out += "\n<" + lv2PresetUri (pluginUri, preset.number) + ">\n"
                   "\ta pset:Preset ;\n"
                   "\tlv2:appliesTo <" + pluginUri + "> ;\n"
                   "\tpset:bank <" + bankUri (pluginUri, preset.group) + "> ;\n"
                   "\trdfs:label " + quoted (lv2PresetLabel (preset)) + " ;\n"
                   + portValues (preset) +
                   "\tstate:state [\n"
                   "\t\t<" + pluginUri + lv2::stateKeySuffix + "> " + quoted (base64Of (preset.state)) + "\n"
                   "\t] .\n";

        return out;
    }

    std::string lv2Manifest (const Lv2Identity& identity, const std::vector<ProgramPreset>& presets)
    {
        std::string out = "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                          "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                          "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                          "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n"
                          "\n"
                          "<" + identity.uri + ">\n"
                          "\ta lv2:Plugin ;\n"
                          "\tlv2:binary <" + identity.binary + "> ;\n"
                          "\trdfs:seeAlso <" + lv2PluginFile + "> .\n"
                          "\n"
                          "<" + identity.uri + lv2::uiSuffix + ">\n"
                          "\ta ui:X11UI ;\n"
                          "\tlv2:binary <" + identity.binary + "> ;\n"
                          "\trdfs:seeAlso <" + lv2UiFile + "> .\n"
                          "\n"
                          "# The programs of the bank, in bank order; their banks, values and states are in "
                          + lv2PresetsFile + ".\n";

        for (const auto& preset : presets)
            out += "\n<" + lv2PresetUri (identity.uri, preset.number) + ">\n"
                   "\ta pset:Preset ;\n"
                   "\tlv2:appliesTo <" + identity.uri + "> ;\n"
                   "\trdfs:label " + quoted (lv2PresetLabel (preset)) + " ;\n"
                   "\trdfs:seeAlso <" + lv2PresetsFile + "> .\n";

        return out;
    }
}
