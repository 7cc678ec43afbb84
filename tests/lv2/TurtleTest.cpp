#include "HostedBundle.h"
#include "Parameters.h"
#include "SearchPath.h"

#include <map>
#include <set>
#include <vector>

using namespace dorva;

// The bundle's Turtle files as the LV2 tools read them: lv2_validate checks them against the LV2
// vocabularies, lv2ls and lv2info find the plug-in the way LV2 hosts do (through lilv), and
// sordi reads the ports' descriptions.

namespace
{
    struct ToolRun
    {
        bool finished = false;
        juce::uint32 exitCode = 0;
        juce::String output; // standard output and standard error
    };

    // Runs a tool with LV2_PATH set to the folder of the built bundle and the vocabularies alone.
    ToolRun run (const juce::String& tool, const juce::StringArray& arguments)
    {
        juce::StringArray command { "/usr/bin/env", "LV2_PATH=" + lv2::searchPath(), tool };
        command.addArray (arguments);

        ToolRun result;
        juce::ChildProcess process;
        if (! juce::File (tool).existsAsFile() || ! process.start (command))
            return result;

        result.output = process.readAllProcessOutput();
        result.finished = process.waitForProcessToFinish (60000);
        result.exitCode = process.getExitCode();
        return result;
    }

    juce::String fileUri (const juce::String& name)
    {
        return juce::URL (builtLv2Bundle().getChildFile (name)).toString (false);
    }

    // A line of tool output without leading and trailing blanks, inner runs of blanks as one space.
    juce::String tidy (const juce::String& line)
    {
        juce::StringArray words;
        words.addTokens (line.trim(), " \t", "");
        words.removeEmptyStrings();
        return words.joinIntoString (" ");
    }

    juce::StringArray linesOf (const juce::String& output)
    {
        juce::StringArray lines;
        lines.addLines (output);
        return lines;
    }

    constexpr const char* missingTools = "the LV2 tools are missing: scripts/setup.sh installs lv2-dev, sordi and lilv-utils";
}

// lv2_validate finds nothing in the four files: every finding fails, one in the presets too.
TEST (Turtle, TheValidatorFindsNothing)
{
    const auto result = run (DORVA_LV2_VALIDATE, { builtLv2Bundle().getChildFile ("manifest.ttl").getFullPathName(),
                                                   builtLv2Bundle().getChildFile ("dsp.ttl").getFullPathName(),
                                                   builtLv2Bundle().getChildFile ("ui.ttl").getFullPathName(),
                                                   builtLv2Bundle().getChildFile ("presets.ttl").getFullPathName() });
    ASSERT_TRUE (result.finished) << missingTools;

    // A finding is its first line and the indented lines under it (subject, predicate, object),
    // with blank node labels, which change from run to run, as "_".
    std::vector<juce::String> findings;
    int reportedCount = -1;
    for (const auto& line : linesOf (result.output))
    {
        const auto tidied = tidy (line);
        if (tidied.startsWith ("error:") || tidied.startsWith ("warning:"))
            findings.push_back (tidied);
        else if (tidied.startsWith ("Found "))
            reportedCount = tidied.fromFirstOccurrenceOf ("Found ", false, false).getIntValue();
        else if (tidied.isNotEmpty() && (line.startsWithChar (' ') || line.startsWithChar ('\t')) && ! findings.empty())
            findings.back() << " | " << (tidied.matchesWildcard ("b*", false) && tidied.substring (1).containsOnly ("0123456789") ? juce::String ("_") : tidied);
        else if (tidied.isNotEmpty())
        {
            EXPECT_TRUE (tidied.startsWith ("Skipping file ")) << tidied;
        }
    }

    const std::set<juce::String> known {};

    for (const auto& finding : findings)
        EXPECT_TRUE (known.count (finding) == 1) << finding;
    EXPECT_EQ (findings.size(), known.size());
    EXPECT_EQ (reportedCount, static_cast<int> (findings.size()));
}

TEST (Turtle, LvTwoLsFindsTheOnePlugInAtItsUri)
{
    const auto result = run (DORVA_LV2LS, {});
    ASSERT_TRUE (result.finished) << missingTools;
    EXPECT_EQ (result.exitCode, 0u);
    EXPECT_EQ (result.output.trim(), pluginUri);
}

TEST (Turtle, LvTwoInfoShowsTheInstrumentItsEditorAndItsPorts)
{
    const auto result = run (DORVA_LV2INFO, { pluginUri });
    ASSERT_TRUE (result.finished) << missingTools;
    EXPECT_EQ (result.exitCode, 0u);

    const auto lines = linesOf (result.output);
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[0], pluginUri);

    juce::StringArray tidied;
    for (const auto& line : lines)
        tidied.add (tidy (line));

    for (const auto* expected : { "Name: DORVA-DEMO", "Class: Instrument Plugin", "Author: kvarnlo",
                                  "Class: http://lv2plug.in/ns/extensions/ui#X11UI",
                                  "Extension Data: http://lv2plug.in/ns/ext/options#interface",
                                  "http://lv2plug.in/ns/ext/state#interface" })
        EXPECT_TRUE (tidied.contains (expected)) << expected;
    EXPECT_TRUE (tidied.contains ("UIs:"));
    EXPECT_TRUE (tidied.contains (juce::String (pluginUri) + ":UI"));

    // Each port: its symbol and its types, in the order the lines come.
    std::map<int, std::pair<juce::String, std::set<juce::String>>> ports;
    int port = -1;
    bool inTypes = false;
    for (const auto& line : tidied)
    {
        if (line.startsWith ("Port ") && line.endsWithChar (':'))
        {
            port = line.substring (5).getIntValue();
            inTypes = false;
        }
        else if (port >= 0 && line.startsWith ("Symbol: "))
        {
            ports[port].first = line.fromFirstOccurrenceOf (": ", false, false);
            inTypes = false;
        }
        else if (port >= 0 && line.startsWith ("Type: "))
        {
            ports[port].second.insert (line.fromLastOccurrenceOf ("#", false, false));
            inTypes = true;
        }
        else if (port >= 0 && inTypes && line.startsWith ("http://"))
            ports[port].second.insert (line.fromLastOccurrenceOf ("#", false, false));
        else
            inTypes = false;
    }

    using Types = std::set<juce::String>;
    std::map<int, std::pair<juce::String, Types>> expectedPorts;
    for (int i = 0; i < parameterCount; ++i)
        expectedPorts[i] = { juce::String (parameterId (i)), Types { "ControlPort", "InputPort" } };
    expectedPorts[parameterCount] = { "in", Types { "AtomPort", "InputPort" } };
    expectedPorts[parameterCount + 1] = { "audio_out_1", Types { "AudioPort", "OutputPort" } };
    expectedPorts[parameterCount + 2] = { "audio_out_2", Types { "AudioPort", "OutputPort" } };
    EXPECT_EQ (ports, expectedPorts);
}

namespace
{
    // An N-Triples literal with its \u escapes undone, without its datatype.
    juce::String literal (const juce::String& object)
    {
        const auto quoted = object.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
        juce::String text;
        for (int i = 0; i < quoted.length(); ++i)
        {
            if (quoted[i] == '\\' && quoted[i + 1] == 'u' && i + 5 < quoted.length())
            {
                text << juce::String::charToString (static_cast<juce::juce_wchar> (quoted.substring (i + 2, i + 6).getHexValue32()));
                i += 5;
            }
            else
                text << juce::String::charToString (quoted[i]);
        }
        return text;
    }
}

// Each control port's names as sordi reads them: the one the other formats give (Swedish)
// untagged and tagged, English tagged, so that a host in either language shows its own.
TEST (Turtle, EachControlPortIsNamedInBothLanguages)
{
    const auto triples = run (DORVA_SORDI, { fileUri ("dsp.ttl") });
    ASSERT_TRUE (triples.finished) << missingTools;
    EXPECT_EQ (triples.exitCode, 0u) << triples.output;

    // The port nodes' symbols and names: blank node -> symbol, blank node -> name objects.
    std::map<juce::String, juce::String> symbolOf;
    std::map<juce::String, std::set<juce::String>> namesOf;
    for (const auto& line : linesOf (triples.output))
    {
        if (! line.startsWith ("_:"))
            continue;
        const auto node = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" <", false, false);
        const auto predicate = rest.upToFirstOccurrenceOf (">", false, false);
        const auto object = rest.fromFirstOccurrenceOf ("> ", false, false).upToLastOccurrenceOf (" .", false, false);
        if (predicate == "http://lv2plug.in/ns/lv2core#symbol")
            symbolOf[node] = literal (object);
        else if (predicate == "http://lv2plug.in/ns/lv2core#name")
            namesOf[node].insert (literal (object) + object.fromLastOccurrenceOf ("\"", false, false));
    }

    std::map<juce::String, std::set<juce::String>> named;
    for (const auto& [node, symbol] : symbolOf)
        named[symbol] = namesOf[node];

    for (int i = 0; i < parameterCount; ++i)
    {
        const auto swedish = juce::String::fromUTF8 (parameterName (i, Language::swedish).c_str());
        const auto english = juce::String::fromUTF8 (parameterName (i, Language::english).c_str());
        const auto expected = swedish == english ? std::set<juce::String> { swedish }
                                                 : std::set<juce::String> { swedish, swedish + "@sv", english + "@en" };
        EXPECT_EQ (named[juce::String (parameterId (i))], expected) << i;
    }
}

// The release as its text and as LV2's minor and micro versions; the release tail written down,
// since LV2 has no property for it.
TEST (Turtle, TheReleaseIsTheVersion)
{
    const auto triples = run (DORVA_SORDI, { fileUri ("dsp.ttl") });
    ASSERT_TRUE (triples.finished) << missingTools;
    const juce::String plugin = juce::String ("<") + pluginUri + "> ";
    EXPECT_TRUE (triples.output.contains (plugin + "<http://lv2plug.in/ns/lv2core#minorVersion> \"0\"^^<http://www.w3.org/2001/XMLSchema#integer> ."));
    EXPECT_TRUE (triples.output.contains (plugin + "<http://lv2plug.in/ns/lv2core#microVersion> \"0\"^^<http://www.w3.org/2001/XMLSchema#integer> ."));
    EXPECT_TRUE (triples.output.contains ("140 s after the last note"));
    EXPECT_TRUE (triples.output.contains ("<http://usefulinc.com/ns/doap#revision> \"1.0.0\" ."));
    EXPECT_TRUE (triples.output.contains (juce::String ("<") + pluginUri + "> <http://usefulinc.com/ns/doap#name> \"DORVA-DEMO\" ."));
}
