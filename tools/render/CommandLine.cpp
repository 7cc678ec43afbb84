#include "CommandLine.h"

#include "JobFields.h"
#include "OptionTable.h"

namespace dorva
{
    namespace
    {
        const std::string optionPrefix = "--";
        const std::string endOfOptions = "--";
        const std::string shortHelp = "-h";
        const std::string batchCommand = "batch";
        constexpr char inlineValueSeparator = '=';

        struct ArgumentReader
        {
            OptionReading reading;
            OptionPlace place = renderLine;
            std::vector<std::string> positional;

            void fail (const std::string& message) { reading.fail (message); }

            // Reads the option at arguments[i], as "--name value" or "--name=value"; returns how
            // many arguments it used.
            std::size_t readOption (const std::vector<std::string>& arguments, std::size_t i)
            {
                const std::string body = arguments[i].substr (optionPrefix.size());
                const auto separator = body.find (inlineValueSeparator);
                const std::string name = body.substr (0, separator);
                const bool inlineValue = separator != std::string::npos;
                const OptionRow* row = findOption (name);

                if (row == nullptr || ! (row->isIn (renderLine) || row->isIn (batchLine)))
                {
                    fail ("unknown option --" + name);
                    return 1;
                }

                if (! row->isIn (place))
                {
                    fail (place == batchLine ? "--" + name + " is not an option of the batch command"
                                                   + (row->isIn (manifestColumn) ? " (it is a column of the manifest)" : "")
                                             : "--" + name + " is for the batch command only");
                    return 1;
                }

                if (row->isFlag())
                {
                    if (inlineValue)
                        fail ("--" + name + " takes no value");
                    else
                        readOptionValue (reading, *row, {});

                    return 1;
                }

                if (inlineValue)
                {
                    readOptionValue (reading, *row, body.substr (separator + 1));
                    return 1;
                }

                if (i + 1 >= arguments.size())
                {
                    fail ("--" + name + " needs a value");
                    return 1;
                }

                readOptionValue (reading, *row, arguments[i + 1]);
                return 2;
            }

            void finishBatch()
            {
                auto& options = reading.options;
                options.action = Action::batch;

                if (positional.size() != 2)
                    return fail ("expected JOBS.csv OUTDIR (usage: dorva-render batch JOBS.csv OUTDIR [options])");

                reading.batch.manifestPath = positional.front();
                reading.batch.outputFolder = positional.back();

                if (reading.batch.manifestPath.empty() || reading.batch.outputFolder.empty())
                    fail ("the manifest or the output folder's name is empty");
            }

            void finish()
            {
                auto& options = reading.options;

                if (reading.help)
                {
                    options.action = Action::help;
                    reading.error.clear();
                    return;
                }

                if (! reading.error.empty())
                    return;

                if (place == batchLine)
                    return finishBatch();

                if (reading.list)
                {
                    options.action = Action::list;

                    if (! positional.empty())
                        fail ("--list takes no file names");

                    return;
                }

                if (! options.snapshotPath.empty())
                {
                    options.action = Action::snapshot;

                    if (! positional.empty())
                        fail ("--snapshot writes only its PNG file: give no other file names");

                    return;
                }

                if (options.english || options.editorWidth.has_value())
                    return fail (std::string (options.english ? "--english" : "--width") + " is for --snapshot only");

                const std::size_t wanted = options.demo ? 1 : 2;

                if (positional.size() < wanted)
                    return fail (options.demo ? "no output file given (usage: dorva-render --demo OUTPUT.wav)"
                                              : "expected INPUT.mid OUTPUT.wav (or --demo OUTPUT.wav)");

                if (positional.size() > wanted)
                    return fail (options.demo ? "--demo plays its own phrase: give only the output file"
                                              : "too many file names: expected INPUT.mid OUTPUT.wav");

                if (auto why = JobFields::whyNotCoherent (options); ! why.empty())
                    return fail (why);

                if (! options.demo)
                    options.inputPath = positional.front();

                options.outputPath = positional.back();

                if (options.outputPath.empty())
                    fail ("the output file name is empty");
            }
        };

        bool isOption (const std::string& argument)
        {
            return argument.size() > optionPrefix.size() && argument.compare (0, optionPrefix.size(), optionPrefix) == 0;
        }

        bool looksLikeShortOption (const std::string& argument)
        {
            return argument.size() > 1 && argument.front() == '-' && ! isOption (argument) && argument != endOfOptions;
        }
    }

    CommandLine readCommandLine (const std::vector<std::string>& arguments)
    {
        ArgumentReader reader;
        bool optionsEnded = false;
        std::size_t i = 0;

        if (! arguments.empty() && arguments.front() == batchCommand)
        {
            reader.place = batchLine;
            ++i;
        }

        while (i < arguments.size())
        {
            const auto& argument = arguments[i];

            if (optionsEnded)
            {
                reader.positional.push_back (argument);
                ++i;
            }
            else if (argument == endOfOptions)
            {
                optionsEnded = true;
                ++i;
            }
            else if (argument == shortHelp)
            {
                reader.reading.help = true;
                ++i;
            }
            else if (isOption (argument))
            {
                i += reader.readOption (arguments, i);
            }
            else if (looksLikeShortOption (argument))
            {
                reader.fail ("unknown option " + argument);
                ++i;
            }
            else
            {
                reader.positional.push_back (argument);
                ++i;
            }
        }

        reader.finish();
        return { reader.reading.options, reader.reading.batch, reader.reading.error };
    }
}
