#include "UsageText.h"

#include "ExitCode.h"
#include "OptionTable.h"

namespace dorva
{
    namespace
    {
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
               "  dorva-render batch JOBS.csv OUTDIR [--jobs N] [--shard I/N] [--skip-existing]\n"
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
               + describeOptions (renderLine)
               + "Options may also be written --name=value.\n"
                 "\n"
                 "The batch command renders the jobs of JOBS.csv, several at once, into OUTDIR (made when\n"
                 "missing): each output is the file the single command writes for the same job. JOBS.csv\n"
                 "has a header row naming its columns, in any order, then one job per row; an empty cell\n"
                 "or a missing column takes the default. A bad job is told with its row and skipped, the\n"
                 "others go on; a line on standard output counts the jobs done, skipped and failed.\n"
                 "\n"
                 "Batch options:\n"
               + describeOptions (batchLine)
               + "\n"
                 "Columns of JOBS.csv:\n"
               + describeColumns()
               + "\n"
                 "Exit status:\n"
               + status (ExitCode::ok) + "done (a batch: every job done or skipped)\n"
               + status (ExitCode::failure) + "an unforeseen failure\n"
               + status (ExitCode::usage) + "an unknown option, a missing or extra file name, a bad number or value\n"
               + status (ExitCode::unreadableInput)
               + "the MIDI file, the state file or the manifest cannot be read or is malformed\n"
               + status (ExitCode::unwritableOutput)
               + "the WAV or PNG file, the output folder or standard output cannot be written\n"
               + status (ExitCode::jobsFailed) + "a batch in which some jobs failed (the others are done)\n";
    }
}
