#include "Manifest.h"

#include "CsvReading.h"
#include "InputFile.h"
#include "OptionTable.h"

#include <unordered_map>

namespace dorva
{
    namespace
    {
        const std::string programField = "{program}";
        const std::string outputColumn = "output";
        constexpr int programNumberDigits = 3;

        std::string columnNames()
        {
            std::string names;

            for (const auto& row : optionTable())
                if (row.isIn (manifestColumn))
                    names += (names.empty() ? "" : ", ") + std::string (row.name);

            return names;
        }

        bool isBlank (const CsvRecord& record)
        {
            for (const auto& field : record.fields)
                if (! field.empty())
                    return false;

            return record.error.empty();
        }

        std::string fullPath (const juce::File& folder, const std::string& path)
        {
            return folder.getChildFile (juce::String::fromUTF8 (path.c_str())).getFullPathName().toStdString();
        }

        struct Reader
        {
            juce::File manifestFolder;
            juce::File outputFolder;
            std::vector<const OptionRow*> columns;
            Manifest manifest;
            std::unordered_map<std::string, int> rowOfOutput;

            std::string readHeader (const CsvRecord& header)
            {
                if (! header.error.empty())
                    return "row 1: " + header.error;

                bool hasOutput = false;

                for (const auto& name : header.fields)
                {
                    const OptionRow* row = findOption (name);

                    if (row == nullptr || ! row->isIn (manifestColumn))
                        return "unknown column '" + name + "' (the columns are " + columnNames() + ")";

                    for (const auto* earlier : columns)
                        if (earlier == row)
                            return "the column '" + name + "' is there twice";

                    columns.push_back (row);
                    hasOutput = hasOutput || name == outputColumn;
                }

                if (! hasOutput)
                    return "there is no output column";

                return {};
            }

            void addBad (int row, const std::string& why)
            {
                ManifestJob job;
                job.row = row;
                job.error = why;
                manifest.jobs.push_back (std::move (job));
            }

            void addJob (int row, RenderOptions options, const std::string& output)
            {
                options.outputPath = fullPath (outputFolder, output);

                if (const auto earlier = rowOfOutput.find (options.outputPath); earlier != rowOfOutput.end())
                    return addBad (row, "'" + options.outputPath + "' is the output of row " + std::to_string (earlier->second)
                                            + " already");

                rowOfOutput.emplace (options.outputPath, row);
                manifest.jobs.push_back ({ row, std::move (options), {} });
            }

            void readRow (const CsvRecord& record)
            {
                if (! record.error.empty())
                    return addBad (record.row, record.error);

                if (record.fields.size() != columns.size())
                    return addBad (record.row, std::to_string (record.fields.size()) + " fields, but the header has "
                                                   + std::to_string (columns.size()));

                OptionReading reading;
                reading.inManifest = true;

                for (std::size_t c = 0; c < columns.size(); ++c)
                    readOptionValue (reading, *columns[c], record.fields[c]);

                if (! reading.error.empty())
                    return addBad (record.row, reading.error);

                auto options = reading.options;
                const std::string output = options.outputPath;
                const bool namesProgram = output.find (programField) != std::string::npos;

                if (output.empty())
                    return addBad (record.row, "no output");

                if (! options.demo && options.inputPath.empty())
                    return addBad (record.row, "no input (a MIDI file, or demo)");

                if (reading.lastProgram.has_value() && ! namesProgram)
                    return addBad (record.row, "a range of programs needs " + programField + " in its output");

                if (namesProgram && ! options.program.has_value())
                    return addBad (record.row, "the output holds " + programField + ", but the row names no program");

                if (! options.demo)
                    options.inputPath = fullPath (manifestFolder, options.inputPath);

                if (! options.statePath.empty())
                    options.statePath = fullPath (manifestFolder, options.statePath);

                const int first = options.program.value_or (0);
                const int last = reading.lastProgram.value_or (first);

                for (int program = first; program <= last; ++program)
                {
                    if (options.program.has_value())
                        options.program = program;

                    addJob (record.row, options, namesProgram ? outputForProgram (output, program) : output);
                }
            }
        };
    }

    std::string outputForProgram (const std::string& output, int programIndex)
    {
        const juce::String number = juce::String (programIndex + 1).paddedLeft ('0', programNumberDigits);
        return juce::String::fromUTF8 (output.c_str()).replace (programField, number).toStdString();
    }

    Manifest readManifest (const juce::File& file, const juce::File& outputFolder)
    {
        Manifest failed;

        if (const auto why = whyNotAFile (file))
        {
            failed.error = "cannot read the manifest '" + file.getFullPathName().toStdString() + "': " + *why;
            return failed;
        }

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
        {
            failed.error = "cannot read the manifest '" + file.getFullPathName().toStdString() + "': it cannot be opened";
            return failed;
        }

        const auto records = readCsv (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));

        if (records.empty())
            return {};

        Reader reader { file.getParentDirectory(), outputFolder, {}, {}, {} };

        if (auto why = reader.readHeader (records.front()); ! why.empty())
        {
            failed.error = "the manifest '" + file.getFullPathName().toStdString() + "': " + why;
            return failed;
        }

        for (std::size_t r = 1; r < records.size(); ++r)
            if (! isBlank (records[r]))
                reader.readRow (records[r]);

        return std::move (reader.manifest);
    }
}
