#include "Manifest.h"

#include "CsvReading.h"
#include "InputFile.h"
#include "JobFields.h"
#include "OptionTable.h"
#include "OutputFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        const std::string programField = "{program}";
        const std::string outputColumn = "output";

        // Far more rows than any batch needs; its rows are read one by one.
        constexpr std::size_t largestManifest = 64 * 1024 * 1024;

        std::string columnNames()
        {
            std::string names;

            for (const auto& row : optionTable())
                if (row.isIn (manifestColumn))
                    names += (names.empty() ? "" : ", ") + std::string (row.name);

            return names;
        }

        // How many jobs a row stands for: one per program of a range in its program cell, as
        // written, whether or not the rest of the row is good, so that the numbers of the
        // jobs after it (and their shards) do not move when a bad cell is mended.
        std::uint64_t jobsOfRow (const CsvRecord& record, const std::vector<const OptionRow*>& columns)
        {
            const auto column = std::find_if (columns.begin(), columns.end(), [] (const OptionRow* c) { return c->name == std::string ("program"); });
            const auto c = static_cast<std::size_t> (column - columns.begin());

            // The cell a malformed record ends with is cut short.
            const std::size_t complete = record.fields.size() - (record.error.empty() ? 0 : 1);

            if (column == columns.end() || c >= complete)
                return 1;

            OptionReading reading;
            reading.inManifest = true;
            readOptionValue (reading, **column, record.fields[c]);

            if (! reading.error.empty() || ! reading.options.program.has_value() || ! reading.lastProgram.has_value())
                return 1;

            return static_cast<std::uint64_t> (*reading.lastProgram - *reading.options.program + 1);
        }

        bool isBlank (const CsvRecord& record)
        {
            for (const auto& field : record.fields)
                if (! field.empty())
                    return false;

            return record.error.empty();
        }

        std::vector<std::string> partsOf (const std::string& path)
        {
            std::vector<std::string> parts;

            for (std::size_t at = 0;;)
            {
                const auto slash = path.find ('/', at);
                parts.push_back (path.substr (at, slash == std::string::npos ? std::string::npos : slash - at));

                if (slash == std::string::npos)
                    return parts;

                at = slash + 1;
            }
        }

        std::string realPath (const std::string& path)
        {
            char resolved[PATH_MAX];
            return ::realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
        }

        // A folder as the system reaches it: as far as it exists with its links resolved, the
        // rest taken as written (it is made as real folders). Parts holding {program} are
        // taken as written.
        struct Walk
        {
            std::string path;
            bool exists = true; // every part so far exists

            void enter (const std::string& part)
            {
                if (part.empty() || part == ".")
                    return;

                if (part == "..")
                {
                    path = folderOf (path);
                    return;
                }

                const auto next = (path == "/" ? "" : path) + "/" + part;
                const auto real = exists && part.find (programField) == std::string::npos ? realPath (next) : std::string();
                exists = ! real.empty();
                path = exists ? real : next;
            }
        };

        Walk walkFrom (Walk walk, const std::string& relative)
        {
            for (const auto& part : partsOf (relative))
                walk.enter (part);

            return walk;
        }

        // The output folder as the system reaches it.
        Walk outputFolderWalk (const std::string& outputFolder)
        {
            if (! outputFolder.empty() && outputFolder.front() == '/')
                return walkFrom ({ "/", true }, outputFolder);

            std::string working (PATH_MAX, '\0');
            return walkFrom ({ ::getcwd (working.data(), working.size()) != nullptr ? realPath (working.c_str()) : "/", true },
                             outputFolder);
        }

        bool isInside (const std::string& path, const std::string& folder)
        {
            return path == folder || folder == "/"
                   || (path.size() > folder.size() && path.compare (0, folder.size(), folder) == 0 && path[folder.size()] == '/');
        }

        bool holdsProgramField (const std::string& path)
        {
            return path.find (programField) != std::string::npos;
        }

        // The file as the system knows it: the nearest folder of its path that exists, by its
        // device and inode (which a bind mount shares with the folder it shows), then the
        // rest of the path. Folders named with {program} are taken as written.
        std::string identityOf (const std::string& file)
        {
            std::string rest = file.substr (file.find_last_of ('/'));

            for (std::string folder = folderOf (file);; folder = folderOf (folder))
            {
                struct stat status {};

                if (! holdsProgramField (folder) && ::stat (folder.c_str(), &status) == 0)
                    return "\x02" + std::to_string (status.st_dev) + ":" + std::to_string (status.st_ino) + rest;

                if (folder == "/" || folder == ".")
                    return file;

                rest = folder.substr (folder.find_last_of ('/')) + rest;
            }
        }

        // A file a row reads (a path from the working folder), as an output that would write
        // it is known: through its links, then by the identity of its nearest existing folder.
        std::string readIdentityOf (const std::string& path, const std::string& workingFolder)
        {
            std::string error;
            const auto target = followLinks (path, error);

            if (! target.has_value() || target->empty())
                return {};

            return identityOf (target->front() == '/' ? *target : workingFolder + "/" + *target);
        }

        // The file an output of a row writes, as a full path with its links resolved, or why
        // the output cannot be one.
        std::string resolveOutput (const Walk& outputFolder, const std::string& output, std::string& resolved)
        {
            if (output.front() == '/')
                return "the output " + quotedPath (output) + " is an absolute path: outputs are relative to the output folder";

            auto parts = partsOf (output);
            const std::string name = parts.back();
            parts.pop_back();

            if (name.empty() || name == "." || name == "..")
                return "the output " + quotedPath (output) + " names a folder, not a file";

            Walk folder = outputFolder;

            for (const auto& part : parts)
                folder.enter (part);

            if (! isInside (folder.path, outputFolder.path))
                return "the output " + quotedPath (output) + " leads out of the output folder";

            resolved = (folder.path == "/" ? "" : folder.path) + "/" + name;

            // A link as the file is written through: to its target.
            if (folder.exists && name.find (programField) == std::string::npos)
            {
                std::string loop;

                if (const auto target = followLinks (resolved, loop); target.has_value() && *target != resolved)
                {
                    const auto targetFolder = realPath (folderOf (*target));
                    const auto targetName = target->substr (target->find_last_of ('/') + 1);

                    if (! targetFolder.empty())
                        resolved = (targetFolder == "/" ? "" : targetFolder) + "/" + targetName;
                }
            }

            resolved = identityOf (resolved);
            return {};
        }
    }

    std::string pathIn (const std::string& folder, const std::string& path)
    {
        if (path.empty() || path.front() == '/')
            return path;

        return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + path;
    }

    ManifestJob Manifest::job (std::uint64_t k) const
    {
        const auto r = static_cast<std::size_t> (std::upper_bound (firstJobs.begin(), firstJobs.end(), k) - firstJobs.begin()) - 1;
        const Row& row = rows[r];
        ManifestJob job;
        job.row = row.row;

        if (! row.error.empty())
        {
            job.error = row.error;
            return job;
        }

        job.options = row.options;
        const int program = row.options.program.value_or (0) + static_cast<int> (k - firstJobs[r]);
        std::string output = row.options.outputPath;
        std::string file = row.resolved;

        if (row.options.program.has_value())
            job.options.program = program;

        if (row.namesProgram)
        {
            output = outputForProgram (output, program);
            file = outputForProgram (file, program);
        }

        job.options.outputPath = pathIn (outputFolder, output);

        if (const auto earlier = outputs.earliestWriter (file, r))
            job.error = quotedPath (output) + " is the output of row " + std::to_string (rows[*earlier].row) + " already";
        else if (const auto read = readFiles.find (file); read != readFiles.end())
            job.error = quotedPath (output) + " is " + read->second + ", which writing would replace";

        return job;
    }

    Manifest readManifest (const std::string& path, const std::string& outputFolder)
    {
        Manifest manifest;
        const auto file = readInputFile (path, largestManifest, "larger than " + std::to_string (largestManifest / (1024 * 1024))
                                                                     + " MB, more than a manifest holds");

        if (! file.isValid())
        {
            manifest.error = "cannot read the manifest " + quotedPath (path) + ": " + file.error;
            return manifest;
        }

        const auto refuse = [&] (const std::string& why)
        {
            manifest.error = "the manifest " + quotedPath (path) + ": " + why;
            return manifest;
        };

        CsvReader reader (file.bytes);
        const CsvRecord header = reader.done() ? CsvRecord { 1, {}, {} } : reader.next();
        std::vector<const OptionRow*> columns;

        if (! header.error.empty())
            return refuse ("row 1: " + header.error);

        for (const auto& name : header.fields)
        {
            const OptionRow* row = findOption (name);

            if (name.find ('\0') != std::string::npos)
                return refuse ("row 1: a column name holds a NUL byte");

            if (row == nullptr || ! row->isIn (manifestColumn))
                return refuse ("unknown column '" + name + "' (the columns are " + columnNames() + ")");

            if (std::find (columns.begin(), columns.end(), row) != columns.end())
                return refuse ("the column '" + name + "' is there twice");

            columns.push_back (row);
        }

        if (std::none_of (columns.begin(), columns.end(), [] (const OptionRow* c) { return c->name == outputColumn; }))
            return refuse ("there is no output column");

        const std::string manifestFolder = folderOf (path);
        const Walk outputWalk = outputFolderWalk (outputFolder);
        manifest.outputFolder = outputFolder;
        const std::string workingFolder = outputFolderWalk (".").path;

        const auto addRead = [&] (const std::string& readPath, const std::string& what)
        {
            if (const auto identity = readIdentityOf (readPath, workingFolder); ! identity.empty())
                manifest.readFiles.try_emplace (identity, what);
        };

        addRead (path, "the manifest");

        while (! reader.done())
        {
            const CsvRecord record = reader.next();

            if (isBlank (record))
                continue;

            Manifest::Row row;
            row.row = record.row;
            row.error = [&]() -> std::string
            {
                if (! record.error.empty())
                    return record.error;

                if (record.fields.size() != columns.size())
                    return std::to_string (record.fields.size()) + " fields, but the header has " + std::to_string (columns.size());

                // A NUL byte ends a name for the system: the rest of the cell would be lost.
                for (std::size_t c = 0; c < columns.size(); ++c)
                    if (const auto nul = record.fields[c].find ('\0'); nul != std::string::npos)
                        return "column " + std::to_string (c + 1) + " (" + columns[c]->name + ") holds a NUL byte at byte "
                               + std::to_string (nul + 1) + " of its cell";

                OptionReading reading;
                reading.inManifest = true;

                for (std::size_t c = 0; c < columns.size(); ++c)
                    readOptionValue (reading, *columns[c], record.fields[c]);

                if (! reading.error.empty())
                    return reading.error;

                auto& options = row.options;
                options = reading.options;
                row.namesProgram = options.outputPath.find (programField) != std::string::npos;

                if (options.outputPath.empty())
                    return "no output";

                if (! options.demo && options.inputPath.empty())
                    return "no input (a MIDI file, or demo)";

                if (reading.lastProgram.has_value() && ! row.namesProgram)
                    return "a range of programs needs " + programField + " in its output";

                if (row.namesProgram && ! options.program.has_value())
                    return "the output holds " + programField + ", but the row names no program";

                if (auto why = resolveOutput (outputWalk, options.outputPath, row.resolved); ! why.empty())
                    return why;

                if (! options.demo)
                    options.inputPath = pathIn (manifestFolder, options.inputPath);

                options.statePath = pathIn (manifestFolder, options.statePath);

                for (auto& automation : options.automationPaths)
                    automation = pathIn (manifestFolder, automation);

                if (auto why = JobFields::whyNotCoherent (options); ! why.empty())
                    return why;

                row.lastProgram = reading.lastProgram.value_or (options.program.value_or (0));
                return {};
            }();

            const std::uint64_t count = jobsOfRow (record, columns);

            if (row.error.empty())
            {
                manifest.outputs.add (manifest.rows.size(), row.resolved, row.options.program.value_or (0), row.lastProgram);

                if (! row.options.demo)
                    addRead (row.options.inputPath, "the MIDI file of row " + std::to_string (row.row));

                if (! row.options.statePath.empty())
                    addRead (row.options.statePath, "the state file of row " + std::to_string (row.row));

                for (const auto& automation : row.options.automationPaths)
                    addRead (automation, "an automation file of row " + std::to_string (row.row));
            }
            else
                row.options = {};

            manifest.firstJobs.push_back (manifest.jobs);
            manifest.jobs += count;
            manifest.rows.push_back (std::move (row));
        }

        return manifest;
    }
}
