#include "CommandLine.h"

#include "NumberText.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "RenderLimits.h"
#include "Reactor.h"

#include <cmath>

namespace dorva
{
    namespace
    {
        const std::string optionPrefix = "--";
        const std::string endOfOptions = "--";
        constexpr char valueSeparator = '=';

        // Programs are typed by the number that starts their name, one more than the bank index.
        constexpr int firstProgramNumber = 1;
        constexpr int lastProgramNumber = ProgramBank::programCount;

        struct Reader
        {
            RenderOptions options;
            std::vector<std::string> positional;
            std::string error;
            bool help = false;
            bool list = false;
            bool blockGiven = false;
            bool rateGiven = false;
            bool formatGiven = false;

            void fail (const std::string& message)
            {
                if (error.empty())
                    error = message;
            }

            void readProgram (const std::string& text)
            {
                const auto number = readInteger (text);

                if (! number.has_value())
                    return fail ("--program: '" + text + "' is not a whole number");

                if (*number < firstProgramNumber || *number > lastProgramNumber)
                    return fail ("--program: " + text + " is not a program number (" + std::to_string (firstProgramNumber)
                                 + " to " + std::to_string (lastProgramNumber) + ", see --list)");

                if (options.program.has_value())
                    return fail ("--program is given twice");

                options.program = static_cast<int> (*number - firstProgramNumber);
            }

            void readSetting (const std::string& text)
            {
                const auto separator = text.find (valueSeparator);

                if (separator == std::string::npos)
                    return fail ("--set: expected INDEX=VALUE, got '" + text + "'");

                std::string indexText = text.substr (0, separator);
                const std::string valueText = text.substr (separator + 1);

                if (! indexText.empty() && indexText.front() == parameterIdPrefix)
                    indexText.erase (0, 1);

                const auto index = readInteger (indexText);

                if (! index.has_value())
                    return fail ("--set: '" + text.substr (0, separator) + "' is not a parameter index");

                if (*index < 0 || *index >= parameterCount)
                    return fail ("--set: parameter index " + std::to_string (*index) + " is out of range (0 to "
                                 + std::to_string (parameterCount - 1) + ")");

                const auto value = readReal (valueText);

                if (! value.has_value())
                    return fail ("--set: '" + valueText + "' is not a number");

                if (! std::isfinite (static_cast<float> (*value)))
                    return fail ("--set: the value of parameter " + std::to_string (*index) + " is not a finite number");

                options.settings.push_back ({ static_cast<int> (*index), static_cast<float> (*value) });
            }

            void readRate (const std::string& text)
            {
                const auto rate = readInteger (text);

                if (! rate.has_value() || *rate < RenderLimits::lowestRate || *rate > RenderLimits::highestRate)
                    return fail ("--rate: '" + text + "' is not a sample rate in hertz ("
                                 + std::to_string (RenderLimits::lowestRate) + " to "
                                 + std::to_string (RenderLimits::highestRate) + ")");

                if (rateGiven)
                    return fail ("--rate is given twice");

                rateGiven = true;
                options.sampleRate = static_cast<double> (*rate);
            }

            void readBlock (const std::string& text)
            {
                const auto block = readInteger (text);

                if (! block.has_value() || *block < 1 || *block > RenderLimits::largestBlock)
                    return fail ("--block: '" + text + "' is not a block size in samples (1 to "
                                 + std::to_string (RenderLimits::largestBlock) + ")");

                if (blockGiven)
                    return fail ("--block is given twice");

                blockGiven = true;
                options.blockSize = static_cast<int> (*block);
            }

            void readFormat (const std::string& text)
            {
                std::optional<SampleFormat> format;

                if (text == "f32")
                    format = SampleFormat::float32;
                else if (text == "s24")
                    format = SampleFormat::int24;
                else if (text == "s16")
                    format = SampleFormat::int16;

                if (! format.has_value())
                    return fail ("--format: '" + text + "' is not a sample format (f32, s24 or s16)");

                if (formatGiven)
                    return fail ("--format is given twice");

                formatGiven = true;
                options.format = *format;
            }

            void readTail (const std::string& text)
            {
                const auto seconds = readReal (text);

                if (! seconds.has_value() || ! std::isfinite (*seconds) || *seconds < 0.0
                    || *seconds > RenderLimits::longestTail)
                    return fail ("--tail: '" + text + "' is not a length in seconds (0 to "
                                 + std::to_string (static_cast<int> (RenderLimits::longestTail)) + ")");

                if (options.tailSeconds.has_value())
                    return fail ("--tail is given twice");

                options.tailSeconds = *seconds;
            }

            void readMaxLength (const std::string& text)
            {
                const auto seconds = readReal (text);

                if (! seconds.has_value() || ! std::isfinite (*seconds) || *seconds <= 0.0
                    || *seconds > RenderLimits::largestMaxLength)
                    return fail ("--max-length: '" + text + "' is not a length in seconds (above 0, at most "
                                 + std::to_string (static_cast<int> (RenderLimits::largestMaxLength)) + ")");

                if (options.maxLength.has_value())
                    return fail ("--max-length is given twice");

                options.maxLength = *seconds;
            }

            void readSnapshot (const std::string& text)
            {
                if (text.empty())
                    return fail ("--snapshot: the file name is empty");

                if (! options.snapshotPath.empty())
                    return fail ("--snapshot is given twice");

                options.snapshotPath = text;
            }

            void readWidth (const std::string& text)
            {
                const auto width = readInteger (text);

                if (! width.has_value() || *width < Reactor::minimumEditorWidth || *width > Reactor::maximumEditorWidth)
                    return fail ("--width: '" + text + "' is not an editor width in pixels ("
                                 + std::to_string (Reactor::minimumEditorWidth) + " to "
                                 + std::to_string (Reactor::maximumEditorWidth) + ")");

                if (options.editorWidth.has_value())
                    return fail ("--width is given twice");

                options.editorWidth = static_cast<int> (*width);
            }

            void readState (const std::string& text)
            {
                if (text.empty())
                    return fail ("--state: the file name is empty");

                if (! options.statePath.empty())
                    return fail ("--state is given twice");

                options.statePath = text;
            }

            static bool takesValue (const std::string& name)
            {
                for (const char* valued : { "program", "set", "state", "rate", "block", "format", "tail", "max-length", "snapshot", "width" })
                    if (name == valued)
                        return true;

                return false;
            }

            static bool isFlag (const std::string& name)
            {
                return name == "demo" || name == "list" || name == "help" || name == "english";
            }

            void readValued (const std::string& name, const std::string& value)
            {
                if (name == "program")
                    readProgram (value);
                else if (name == "set")
                    readSetting (value);
                else if (name == "state")
                    readState (value);
                else if (name == "rate")
                    readRate (value);
                else if (name == "block")
                    readBlock (value);
                else if (name == "format")
                    readFormat (value);
                else if (name == "tail")
                    readTail (value);
                else if (name == "max-length")
                    readMaxLength (value);
                else if (name == "snapshot")
                    readSnapshot (value);
                else if (name == "width")
                    readWidth (value);
            }

            void readFlag (const std::string& name)
            {
                if (name == "demo")
                    options.demo = true;
                else if (name == "list")
                    list = true;
                else if (name == "help")
                    help = true;
                else if (name == "english")
                    options.english = true;
            }

            // Reads the option at arguments[i], as "--name value" or "--name=value"; returns how
            // many arguments it used.
            std::size_t readOption (const std::vector<std::string>& arguments, std::size_t i)
            {
                const std::string body = arguments[i].substr (optionPrefix.size());
                const auto separator = body.find (valueSeparator);
                const std::string name = body.substr (0, separator);
                const bool inlineValue = separator != std::string::npos;

                if (isFlag (name))
                {
                    if (inlineValue)
                        fail ("--" + name + " takes no value");
                    else
                        readFlag (name);

                    return 1;
                }

                if (! takesValue (name))
                {
                    fail ("unknown option --" + name);
                    return 1;
                }

                if (inlineValue)
                {
                    readValued (name, body.substr (separator + 1));
                    return 1;
                }

                if (i + 1 >= arguments.size())
                {
                    fail ("--" + name + " needs a value");
                    return 1;
                }

                readValued (name, arguments[i + 1]);
                return 2;
            }

            void finish()
            {
                if (help)
                {
                    options.action = Action::help;
                    error.clear();
                    return;
                }

                if (! error.empty())
                    return;

                if (list)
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
        Reader reader;
        bool optionsEnded = false;

        for (std::size_t i = 0; i < arguments.size();)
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
            else if (argument == "-h")
            {
                reader.help = true;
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
        return { reader.options, reader.error };
    }
}
