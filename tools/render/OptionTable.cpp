#include "OptionTable.h"

#include "CurvePlayback.h"
#include "JobFields.h"
#include "NumberText.h"
#include "Parameters.h"
#include "PresetFolder.h"
#include "PresetName.h"
#include "ProgramBank.h"
#include "RenderLimits.h"
#include "Reactor.h"
#include "SavedState.h"

#include <limits>
#include <sstream>

namespace dorva
{
    namespace
    {
        constexpr char rangeSeparator = '-';
        constexpr char shardSeparator = '/';
        const std::string demoInput = "demo";

        // Programs are typed by the number that starts their name, one more than the bank index.
        constexpr int lastProgramNumber = ProgramBank::programCount;

        std::string number (double value) { return juce::String (value).toStdString(); }
        std::string number (int value) { return std::to_string (value); }

        std::string quoted (const std::string& text) { return "'" + text + "'"; }

        std::string readProgram (OptionReading& reading, const std::string& text)
        {
            const auto dash = text.find (rangeSeparator, 1);

            if (reading.inManifest && dash != std::string::npos)
            {
                const auto first = JobFields::programIndexOf (text.substr (0, dash));
                const auto last = JobFields::programIndexOf (text.substr (dash + 1));

                if (! first.has_value() || ! last.has_value())
                    return quoted (text) + " is not a range of program numbers (A-B, each " + JobFields::programNumbers() + ")";

                if (*first > *last)
                    return "the range " + text + " runs backwards";

                reading.options.program = *first;
                reading.lastProgram = *last;
                return {};
            }

            return JobFields::readProgram (reading.options, text);
        }

        // A reader of the job's own fields, as a row of the table takes it.
        template <std::string (*read) (RenderJob&, const std::string&)>
        std::string intoJob (OptionReading& reading, const std::string& text)
        {
            return read (reading.options, text);
        }

        std::string readWidth (OptionReading& reading, const std::string& text)
        {
            return JobFields::readEditorWidth (text, reading.options.editorWidth);
        }

        std::string readFileName (const std::string& text, std::string& path)
        {
            if (text.empty())
                return "the file name is empty";

            path = text;
            return {};
        }

        std::string readState (OptionReading& reading, const std::string& text)
        {
            return readFileName (text, reading.options.statePath);
        }

        // A preset file, or by its name one of the user's presets.
        std::string readPreset (OptionReading& reading, const std::string& text)
        {
            const bool isPath = text.find ('/') != std::string::npos || text.ends_with (presets::fileSuffix);
            const auto preset = isPath ? presets::readPresetFile (text) : presets::readPreset (presets::userFolder(), text);

            if (! preset.preset.has_value())
                return isPath ? preset.error : "no user preset \"" + text + "\": " + preset.error;

            reading.options.preset = preset.preset;
            return {};
        }

        std::string readSnapshot (OptionReading& reading, const std::string& text)
        {
            return readFileName (text, reading.options.snapshotPath);
        }

        std::string readDemo (OptionReading& reading, const std::string&)
        {
            reading.options.demo = true;
            return {};
        }

        std::string readEnglish (OptionReading& reading, const std::string&)
        {
            reading.options.english = true;
            return {};
        }

        std::string readList (OptionReading& reading, const std::string&)
        {
            reading.list = true;
            return {};
        }

        std::string readHelp (OptionReading& reading, const std::string&)
        {
            reading.help = true;
            return {};
        }

        std::string readWorkers (OptionReading& reading, const std::string& text)
        {
            return JobFields::readWorkers (text, reading.batch.workers);
        }

        std::string readShard (OptionReading& reading, const std::string& text)
        {
            const auto separator = text.find (shardSeparator);
            const auto index = readInteger (text.substr (0, separator));
            const auto count = separator == std::string::npos ? std::nullopt : readInteger (text.substr (separator + 1));

            if (! index.has_value() || ! count.has_value() || *count < 1 || *index < 0 || *index >= *count
                || *count > std::numeric_limits<int>::max())
                return quoted (text) + " is not a shard I/N (I from 0 to N - 1)";

            reading.batch.shard = { static_cast<int> (*index), static_cast<int> (*count) };
            return {};
        }

        std::string readSkipExisting (OptionReading& reading, const std::string&)
        {
            reading.batch.skipExisting = true;
            return {};
        }

        std::string readOutput (OptionReading& reading, const std::string& text)
        {
            return readFileName (text, reading.options.outputPath);
        }

        std::string readInput (OptionReading& reading, const std::string& text)
        {
            if (text == demoInput)
            {
                reading.options.demo = true;
                return {};
            }

            return readFileName (text, reading.options.inputPath);
        }

        // The descriptions, as the usage text shows them.

        std::string aboutProgram()
        {
            return "load program N first, " + JobFields::programNumbers() + ": the number its name\nstarts with (see --list)";
        }

        std::string aboutSet()
        {
            return "then set parameter INDEX (0 to " + number (parameterCount - 1) + ", or r0 to r"
                   + number (parameterCount - 1)
                   + ") to a plain value:\nknobs 0 to 1, matrix depths -1 to 1, values beyond are limited;\n"
                     "may be repeated, in order";
        }

        std::string aboutPreset()
        {
            return "load a user preset after the state: a .dorvapreset file,\nor the name of one of the user's presets";
        }

        std::string aboutState()
        {
            return "restore a saved state (" + number (SavedState::currentSize) + ", " + number (SavedState::olderSize) + " or "
                   + number (SavedState::soundsSize) + " bytes, as hosts keep it)\nbefore the program and the settings";
        }

        std::string aboutRate()
        {
            return "sample rate, " + number (RenderLimits::lowestRate) + " to " + number (RenderLimits::highestRate)
                   + " (default " + number (RenderOptions::defaultRate) + ")";
        }

        std::string aboutBlock()
        {
            return "samples per block, 1 to " + number (RenderLimits::largestBlock) + " (default "
                   + number (RenderOptions::defaultBlock) + ")";
        }

        std::string aboutFormat() { return "f32 (32-bit float, the default), s24 or s16 (integer)"; }

        std::string aboutTail()
        {
            return "render this long after the last MIDI event, 0 to " + number (RenderLimits::longestTail)
                   + "; by default\nuntil both channels stay below " + number (RenderLimits::silenceDecibels) + " dBFS for "
                   + number (RenderLimits::silenceSeconds) + " s,\nat most " + number (RenderLimits::longestTail) + " s";
        }

        std::string aboutMaxLength()
        {
            return "refuse a MIDI file that plays longer than this; by default "
                   + number (static_cast<int> (RenderLimits::defaultMaxLength)) + "\n(six hours), at most "
                   + number (static_cast<int> (RenderLimits::largestMaxLength));
        }

        std::string aboutController()
        {
            return "the MIDI file's control changes of controller NUMBER (0 to "
                   + number (RenderLimits::highestMappableController)
                   + ")\nset parameter PARAM (as --set names it), 0 to 127 over its range,\n"
                     "each at its own sample; may be repeated; the modulation wheel (1)\n"
                     "keeps its meaning unless it is mapped";
        }

        std::string aboutAutomation()
        {
            return "move parameters over the render: a CSV file with the header\n"
                   "parameter,seconds,value (breakpoints, straight lines between them)\n"
                   "or parameter,frame,value (steps, each value held from its frame);\n"
                   "a parameter as --set names it, or by its name; plain values,\n"
                   "set at their samples, along a ramp every "
                   + number (static_cast<int> (CurvePlayback::rampFrames)) + " samples;\nmay be repeated";
        }

        std::string aboutDuration()
        {
            return "render exactly this long, whatever the events (instead of --tail)";
        }

        std::string aboutFrames() { return "render exactly N frames (instead of --tail or --duration)"; }

        std::string aboutDemo() { return "play a built-in phrase of five bars instead of a MIDI file"; }

        std::string aboutSnapshot()
        {
            return "paint the editor's face into a PNG file instead of rendering;\nwith --demo the scope shows the end of the demo phrase";
        }

        std::string aboutEnglish() { return "the face in English (else in the language of the state)"; }

        std::string aboutWidth()
        {
            return "the face's width in pixels, " + number (Reactor::minimumEditorWidth) + " to "
                   + number (Reactor::maximumEditorWidth) + " (else the\nstate's, or " + number (Reactor::defaultEditorWidth) + ")";
        }

        std::string aboutList()
        {
            return "print the " + number (ProgramBank::programCount) + " program names, each starting with its number";
        }

        std::string aboutHelp() { return "print this text"; }

        std::string aboutWorkers()
        {
            return "render on N workers at once, 1 to " + number (RenderLimits::mostWorkers) + " (default: one per CPU\nthis process may use, as nproc counts them)";
        }

        std::string aboutShard()
        {
            return "render only shard I of N (I from 0): the jobs whose number k,\n"
                   "counted from 0 down the manifest, gives k mod N = I";
        }

        std::string aboutSkipExisting() { return "leave out the jobs whose output file exists already"; }

        std::string aboutOutputColumn()
        {
            return "the WAV file, relative to OUTDIR (required); {program} in it becomes\nthe program's number in three digits";
        }

        std::string aboutInputColumn()
        {
            return "a MIDI file, relative to the manifest's folder, or " + demoInput + " for the\nbuilt-in phrase (required)";
        }

        std::string aboutProgramColumn()
        {
            return "a program number, or a range A-B (1-" + number (lastProgramNumber)
                   + " is the whole bank) that\nstands for one job per program; its output must hold {program}";
        }

        constexpr unsigned everywhere = renderLine | manifestColumn;

        const std::vector<OptionRow> table = {
            { "output", "FILE", manifestColumn, false, readOutput, nullptr, aboutOutputColumn },
            { "input", "FILE", manifestColumn, false, readInput, nullptr, aboutInputColumn },
            { "program", "N", everywhere, false, readProgram, aboutProgram, aboutProgramColumn },
            { "set", "INDEX=VALUE", everywhere, true, intoJob<JobFields::readSetting>, aboutSet, nullptr },
            { "state", "FILE", everywhere, false, readState, aboutState, nullptr },
            { "preset", "FILE", renderLine, false, readPreset, aboutPreset, nullptr },
            { "rate", "HZ", everywhere, false, intoJob<JobFields::readRate>, aboutRate, nullptr },
            { "block", "N", everywhere, false, intoJob<JobFields::readBlock>, aboutBlock, nullptr },
            { "format", "F", everywhere, false, intoJob<JobFields::readFormat>, aboutFormat, nullptr },
            { "tail", "SECONDS", everywhere, false, intoJob<JobFields::readTail>, aboutTail, nullptr },
            { "max-length", "SECONDS", everywhere, false, intoJob<JobFields::readMaxLength>, aboutMaxLength, nullptr },
            { "cc", "NUMBER=PARAM", everywhere, true, intoJob<JobFields::readController>, aboutController, nullptr },
            { "automation", "FILE", everywhere, true, intoJob<JobFields::readAutomationPath>, aboutAutomation, nullptr },
            { "duration", "SECONDS", everywhere, false, intoJob<JobFields::readDuration>, aboutDuration, nullptr },
            { "frames", "N", everywhere, false, intoJob<JobFields::readFrames>, aboutFrames, nullptr },
            { "demo", nullptr, renderLine, false, readDemo, aboutDemo, nullptr },
            { "snapshot", "FILE", renderLine, false, readSnapshot, aboutSnapshot, nullptr },
            { "english", nullptr, renderLine, false, readEnglish, aboutEnglish, nullptr },
            { "width", "W", renderLine, false, readWidth, aboutWidth, nullptr },
            { "jobs", "N", batchLine, false, readWorkers, aboutWorkers, nullptr },
            { "shard", "I/N", batchLine, false, readShard, aboutShard, nullptr },
            { "skip-existing", nullptr, batchLine, false, readSkipExisting, aboutSkipExisting, nullptr },
            { "list", nullptr, renderLine, false, readList, aboutList, nullptr },
            { "help", nullptr, renderLine | batchLine, true, readHelp, aboutHelp, nullptr },
        };

        // The usage text's layout: the name from the third column, the description from the 22nd.
        constexpr std::size_t nameIndent = 2;
        constexpr std::size_t descriptionIndent = 21;

        std::string aligned (const std::string& name, const std::string& description)
        {
            std::string text (nameIndent, ' ');
            text += name;
            text += name.size() + nameIndent + 1 < descriptionIndent ? std::string (descriptionIndent - name.size() - nameIndent, ' ')
                                                                     : "\n" + std::string (descriptionIndent, ' ');
            std::istringstream lines (description);
            std::string line;

            for (bool first = true; std::getline (lines, line); first = false)
                text += (first ? "" : std::string (descriptionIndent, ' ')) + line + "\n";

            return text;
        }
    }

    std::string synopsisOf (const OptionRow& row)
    {
        std::string synopsis = "--" + std::string (row.name);

        if (! row.isFlag())
            synopsis += " " + std::string (row.valueName);
        else if (synopsis == "--help")
            synopsis += ", -h";

        return synopsis;
    }

    const std::vector<OptionRow>& optionTable()
    {
        return table;
    }

    const OptionRow* findOption (const std::string& name)
    {
        for (const auto& row : table)
            if (name == row.name)
                return &row;

        return nullptr;
    }

    void readOptionValue (OptionReading& reading, const OptionRow& row, const std::string& value)
    {
        const std::string label = reading.inManifest ? std::string (row.name) : "--" + std::string (row.name);

        if (reading.inManifest && row.repeatable)
        {
            std::istringstream words (value);
            std::string word;

            while (words >> word)
                if (auto why = row.read (reading, word); ! why.empty())
                    return reading.fail (label + ": " + why);

            return;
        }

        if (reading.inManifest && value.empty())
            return; // the default

        if (! row.repeatable && ! reading.given.insert (row.name).second)
            return reading.fail (label + " is given twice");

        if (auto why = row.read (reading, value); ! why.empty())
            reading.fail (label + ": " + why);
    }

    std::string describeOptions (OptionPlace line)
    {
        std::string text;

        for (const auto& row : table)
            if (row.isIn (line) && row.describe != nullptr && ! (line == batchLine && row.isIn (renderLine)))
                text += aligned (synopsisOf (row), row.describe());

        return text;
    }

    std::string describeColumns()
    {
        std::string text;
        std::string alike;
        std::string repeatable;

        for (const auto& row : table)
        {
            if (! row.isIn (manifestColumn))
                continue;

            if (row.describeColumn != nullptr)
            {
                text += aligned (row.name, row.describeColumn());
                continue;
            }

            alike += (alike.empty() ? "" : ", ") + std::string (row.name);

            if (row.repeatable)
                repeatable += (repeatable.empty() ? "" : ", ") + std::string (row.name);
        }

        return text + aligned (alike, "as the options of the same name; " + repeatable
                                          + "\ntake several values apart by blanks; state and automation\nfiles are relative to the manifest's folder");
    }
}
