#include "UsageText.h"

#include "CommandLine.h"
#include "ExitCode.h"
#include "ProgramBank.h"
#include "Reactor.h"
#include "RenderLimits.h"
#include "SavedState.h"

namespace dorva
{
    namespace
    {
        std::string number (double value)
        {
            return juce::String (value).toStdString();
        }

        std::string number (int value)
        {
            return std::to_string (value);
        }

        std::string status (ExitCode code)
        {
            return "  " + std::to_string (exitStatus (code)) + "  ";
        }
    }

    std::string usageText()
    {
        return "Usage:\n"
               "  dorva-render [options] INPUT.mid OUTPUT.wav\n"
               "  dorva-render [options] --demo OUTPUT.wav\n"
               "  dorva-render [options] --snapshot OUTPUT.png [--english] [--width W]\n"
               "  dorva-render --list\n"
               "  dorva-render --help\n"
               "\n"
               "Plays a Standard MIDI File (format 0 or 1; its tempo map sets the timing and the tempo\n"
               "the instrument sees) through the DORVA instrument, block by block as a host does, and\n"
               "writes the result as a stereo WAV file. The file appears only once it is complete.\n"
               "OUTPUT.wav may be - for standard output, or a device or FIFO, which is written as a\n"
               "stream (its header's sizes marked unknown) and never replaced.\n"
               "\n"
               "Options:\n"
               "  --program N        load program N first, 1 to " + number (ProgramBank::programCount)
               + ": the number its name\n"
               "                     starts with (see --list)\n"
               "  --set INDEX=VALUE  then set parameter INDEX (0 to " + number (parameterCount - 1) + ", or r0 to r"
               + number (parameterCount - 1) + ") to a plain value:\n"
               "                     knobs 0 to 1, matrix depths -1 to 1, values beyond are limited;\n"
               "                     may be repeated, in order\n"
               "  --state FILE       restore a saved state (" + number (SavedState::currentSize) + " or "
               + number (SavedState::olderSize) + " bytes, as hosts keep it) before\n"
               "                     the program and the settings\n"
               "  --rate HZ          sample rate, " + number (RenderLimits::lowestRate) + " to "
               + number (RenderLimits::highestRate) + " (default " + number (RenderOptions::defaultRate) + ")\n"
               "  --block N          samples per block, 1 to " + number (RenderLimits::largestBlock) + " (default "
               + number (RenderOptions::defaultBlock) + ")\n"
               "  --format F         f32 (32-bit float, the default), s24 or s16 (integer)\n"
               "  --tail SECONDS     render this long after the last MIDI event, 0 to "
               + number (RenderLimits::longestTail) + "; by default\n"
               "                     until both channels stay below " + number (RenderLimits::silenceDecibels)
               + " dBFS for " + number (RenderLimits::silenceSeconds) + " s,\n"
               "                     at most " + number (RenderLimits::longestTail) + " s\n"
               "  --max-length SECONDS\n"
               "                     refuse a MIDI file that plays longer than this; by default "
               + number (static_cast<int> (RenderLimits::defaultMaxLength)) + "\n"
               "                     (six hours), at most " + number (static_cast<int> (RenderLimits::largestMaxLength)) + "\n"
               "  --demo             play a built-in phrase of five bars instead of a MIDI file\n"
               "  --snapshot FILE    paint the editor's face into a PNG file instead of rendering;\n"
               "                     with --demo the scope shows the end of the demo phrase\n"
               "  --english          the face in English (else in the language of the state)\n"
               "  --width W          the face's width in pixels, " + number (Reactor::minimumEditorWidth) + " to "
               + number (Reactor::maximumEditorWidth) + " (else the\n"
               "                     state's, or " + number (Reactor::defaultEditorWidth) + ")\n"
               "  --list             print the " + number (ProgramBank::programCount) + " program names, each starting with its number\n"
               "  --help, -h         print this text\n"
               "Options may also be written --name=value.\n"
               "\n"
               "Exit status:\n"
               + status (ExitCode::ok) + "done\n"
               + status (ExitCode::failure) + "an unforeseen failure\n"
               + status (ExitCode::usage) + "an unknown option, a missing or extra file name, a bad number or value\n"
               + status (ExitCode::unreadableInput) + "the MIDI file or the state file cannot be read or is malformed\n"
               + status (ExitCode::unwritableOutput) + "the WAV or PNG file cannot be written\n";
    }
}
