#include "Lv2Plugin.h"

#include "Turtle.h"

#include "ParameterSections.h"
#include "Parameters.h"
#include "Reactor.h"

#include "../../plugin/lv2/Ports.h"

#include <cstdio>
#include <sstream>

namespace dorva::presets
{
    using namespace turtle;

    namespace
    {
        std::string utf8 (const juce::String& text) { return text.toStdString(); }

        // MAJOR.MINOR.MICRO: LV2 versions a plug-in by the last two (its URI stands for the first).
        std::pair<int, int> minorAndMicro (const std::string& version)
        {
            int major = 0, minor = 0, micro = 0;
            std::sscanf (version.c_str(), "%d.%d.%d", &major, &minor, &micro);
            return { minor, micro };
        }

        std::string outputGroupUri (const std::string& pluginUri) { return pluginUri + "/groups/output"; }

        // INTERVAL tunes in whole semitones: its 49 steps, and its octaves named.
        std::string intervalScale()
        {
            std::string out = "\t\tpprops:rangeSteps " + std::to_string (static_cast<int> (intervalSteps) + 1) + " ;\n";
            std::string points;
            for (int semitones = -24; semitones <= 24; semitones += 12)
            {
                const auto label = std::string (semitones > 0 ? "+" : "").append (std::to_string (semitones));
                points += std::string (points.empty() ? "" : " , ") + "[\n\t\t\trdfs:label " + quoted (label)
                        + " ;\n\t\t\trdf:value " + number (intervalValue (static_cast<float> (semitones))) + "\n\t\t]";
            }
            return out + "\t\tlv2:scalePoint " + points + " ;\n";
        }

        std::string controlPort (const Lv2Identity& identity, int index)
        {
            const Patch defaults = defaultPatch();
            std::string out = "\t[\n"
                              "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                              "\t\tlv2:index " + std::to_string (index) + " ;\n"
                              "\t\tlv2:symbol " + quoted (parameterId (index)) + " ;\n"
                              "\t\tlv2:name " + inBothLanguages (parameterName (index, Language::swedish),
                                                                 parameterName (index, Language::english)) + " ;\n"
                              "\t\tlv2:default " + number (defaults[index]) + " ;\n"
                              "\t\tlv2:minimum " + number (parameterMinimum (index)) + " ;\n"
                              "\t\tlv2:maximum " + number (parameterMaximum (index)) + " ;\n";
            if (index == knob::interval)
                out += intervalScale();
            return out + "\t\tpg:group <" + lv2GroupUri (identity.uri, sections::sectionOf (index)) + ">\n\t]";
        }

        std::string groups (const Lv2Identity& identity)
        {
            std::string out;
            for (int section = 0; section < sections::sectionCount(); ++section)
                out += "\n<" + lv2GroupUri (identity.uri, section) + ">\n"
                       "\ta pg:InputGroup ;\n"
                       "\tlv2:symbol " + quoted ("section_" + padded (section + 1, 2)) + " ;\n"
                       "\tlv2:name " + inBothLanguages (utf8 (sections::sectionPath (section, Language::swedish)),
                                                        utf8 (sections::sectionPath (section, Language::english))) + " .\n";

            out += "\n<" + outputGroupUri (identity.uri) + ">\n"
                   "\ta pg:OutputGroup , pg:StereoGroup ;\n"
                   "\tlv2:symbol \"output\" ;\n"
                   "\tlv2:name \"Output\" .\n";
            return out;
        }

        std::string prefixes()
        {
            return "@prefix atom:   <http://lv2plug.in/ns/ext/atom#> .\n"
                   "@prefix bufsz:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
                   "@prefix doap:   <http://usefulinc.com/ns/doap#> .\n"
                   "@prefix foaf:   <http://xmlns.com/foaf/0.1/> .\n"
                   "@prefix lv2:    <http://lv2plug.in/ns/lv2core#> .\n"
                   "@prefix midi:   <http://lv2plug.in/ns/ext/midi#> .\n"
                   "@prefix opts:   <http://lv2plug.in/ns/ext/options#> .\n"
                   "@prefix param:  <http://lv2plug.in/ns/ext/parameters#> .\n"
                   "@prefix pg:     <http://lv2plug.in/ns/ext/port-groups#> .\n"
                   "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                   "@prefix rdf:    <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                   "@prefix rdfs:   <http://www.w3.org/2000/01/rdf-schema#> .\n"
                   "@prefix state:  <http://lv2plug.in/ns/ext/state#> .\n"
                   "@prefix time:   <http://lv2plug.in/ns/ext/time#> .\n"
                   "@prefix ui:     <http://lv2plug.in/ns/extensions/ui#> .\n"
                   "@prefix urid:   <http://lv2plug.in/ns/ext/urid#> .\n";
        }
    }

    std::string lv2GroupUri (const std::string& pluginUri, int section)
    {
        return pluginUri + "/groups/" + padded (section + 1, 2);
    }

    std::string lv2PluginTurtle (const Lv2Identity& identity)
    {
        const auto [minor, micro] = minorAndMicro (identity.version);
        char tail[16];
        std::snprintf (tail, sizeof (tail), "%g", Reactor::tailSeconds);

        std::string out = prefixes() +
            "\n<" + identity.uri + ">\n"
            "\ta lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n"
            "\tdoap:name " + quoted (identity.name) + " ;\n"
            "\tdoap:maintainer [\n\t\tfoaf:name " + quoted (identity.maker) + "\n\t] ;\n"
            "\tdoap:release [\n\t\tdoap:revision " + quoted (identity.version) + "\n\t] ;\n"
            "\tlv2:minorVersion " + std::to_string (minor) + " ;\n"
            "\tlv2:microVersion " + std::to_string (micro) + " ;\n"
            "\trdfs:comment " + quoted (std::string ("Monophonic synthesizer. Its release tail: a note's release and the echo ring on for up to ")
                                        + tail + " s after the last note, as the other formats report it to their hosts.") + " ;\n"
            "\tlv2:requiredFeature urid:map ;\n"
            "\tlv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
            "\tlv2:extensionData state:interface , opts:interface ;\n"
            "\topts:supportedOption param:sampleRate , bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
            "\tui:ui <" + identity.uri + lv2::uiSuffix + "> ;\n"
            "\tpg:mainOutput <" + outputGroupUri (identity.uri) + "> ;\n"
            "\tlv2:port\n";

        for (int index = 0; index < parameterCount; ++index)
            out += controlPort (identity, index) + " ,\n";

        out += "\t[\n"
               "\t\ta lv2:InputPort , atom:AtomPort ;\n"
               "\t\tatom:bufferType atom:Sequence ;\n"
               "\t\tatom:supports midi:MidiEvent , time:Position ;\n"
               "\t\tlv2:designation lv2:control ;\n"
               "\t\tlv2:index " + std::to_string (lv2::eventsPort) + " ;\n"
               "\t\tlv2:symbol " + quoted (lv2::eventsSymbol) + " ;\n"
               "\t\tlv2:name \"Events\"\n"
               "\t] ,\n";

        const char* sides[] { "left", "right" };
        const char* symbols[] { lv2::leftSymbol, lv2::rightSymbol };
        const char* names[] { "Left", "Right" };
        for (int side = 0; side < 2; ++side)
            out += std::string ("\t[\n"
                   "\t\ta lv2:OutputPort , lv2:AudioPort ;\n"
                   "\t\tlv2:index ") + std::to_string (lv2::leftPort + static_cast<std::uint32_t> (side)) + " ;\n"
                   "\t\tlv2:symbol " + quoted (symbols[side]) + " ;\n"
                   "\t\tlv2:name " + quoted (names[side]) + " ;\n"
                   "\t\tlv2:designation pg:" + sides[side] + " ;\n"
                   "\t\tpg:group <" + outputGroupUri (identity.uri) + ">\n"
                   "\t]" + (side == 0 ? " ,\n" : " .\n");

        return out + groups (identity);
    }

    std::string lv2UiTurtle (const Lv2Identity& identity)
    {
        return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix ui:  <http://lv2plug.in/ns/extensions/ui#> .\n"
               "\n"
               "# The face, embedded in the host's window; it needs the instance it shows.\n"
               "<" + identity.uri + lv2::uiSuffix + ">\n"
               "\ta ui:X11UI ;\n"
               "\tlv2:binary <" + identity.binary + "> ;\n"
               "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
               "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
               "\tlv2:extensionData ui:idleInterface , ui:resize .\n";
    }
}
