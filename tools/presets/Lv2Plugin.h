#pragma once

// The LV2 bundle's description of the plug-in and its face, written from the parameter table:
// dsp.ttl with the ports (the 96 controls in the table's order, their symbols "r0" to "r95"
// from the table's identifiers, which never change once released; names in both languages;
// ranges, defaults; groups by the face's sections), ui.ttl with the face.

#include <string>

namespace dorva::presets
{
    inline constexpr const char* lv2PluginFile = "dsp.ttl";
    inline constexpr const char* lv2UiFile = "ui.ttl";

    struct Lv2Identity
    {
        std::string uri;     // the plug-in's
        std::string name;    // DORVA-DEMO
        std::string maker;
        std::string version; // MAJOR.MINOR.MICRO
        std::string binary;  // the file name of the module in the bundle
    };

    std::string lv2PluginTurtle (const Lv2Identity& identity);
    std::string lv2UiTurtle (const Lv2Identity& identity);

    // A port group's URI: under the plug-in's, from the section's number.
    std::string lv2GroupUri (const std::string& pluginUri, int section);
}
