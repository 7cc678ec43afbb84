#pragma once

// The programs as LV2 presets in the plug-in's bundle. The manifest lists the plug-in, its face
// and each preset with its label (LV2 hosts read it when they scan); presets.ttl holds the
// groups of the program menu as preset banks and each preset's 96 port values (which every
// host applies) and its state, the program record (which hosts with the state interface
// restore, so that the program's number comes back too). The state is the property the
// plug-in keeps, as JUCE's LV2 client named it: <URI:StateString>, the record in JUCE's base 64.

#include "Lv2Plugin.h"
#include "ProgramPresets.h"

#include <string>
#include <vector>

namespace dorva::presets
{
    inline constexpr const char* lv2PresetsFile = "presets.ttl";

    // A preset's URI: under the plug-in's, from the program's number, so that it stays the same
    // from one release to the next.
    std::string lv2PresetUri (const std::string& pluginUri, int number);

    // A preset's label: its number in three digits and its name, as the VST3 preset files are
    // named ("001 Nattpass"), so that a host sorting by label keeps the bank's order.
    std::string lv2PresetLabel (const ProgramPreset& preset);

    // The text of presets.ttl.
    std::string lv2PresetsTurtle (const std::string& pluginUri, const std::vector<ProgramPreset>& presets);

    // The text of manifest.ttl.
    std::string lv2Manifest (const Lv2Identity& identity, const std::vector<ProgramPreset>& presets);
}
