#include "CaseName.h"
#include "ExitStatuses.h"
#include "RecordBlock.h"
#include "RenderFixture.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorva;

// Input the tool refuses: each gets its message on standard error and its exit status, and
// leaves no output file and no temporary file behind.

namespace
{
    struct BadCase
    {
        std::string name;
        std::vector<std::string> arguments; // {name} stands for that file in the scratch folder
        int exitCode;
        std::string message; // a part of what standard error says

        friend void PrintTo (const BadCase& c, std::ostream* os) { *os << c.name; }
    };

    class BadInput : public RenderFixture, public ::testing::WithParamInterface<BadCase>
    {
    protected:
        void SetUp() override
        {
            RenderFixture::SetUp();

            juce::MemoryBlock midi;
            ASSERT_TRUE (scratch.file ("phrase.mid").loadFileAsData (midi));

            ASSERT_TRUE (scratch.file ("garbage.mid").replaceWithText ("this is not a MIDI file"));
            ASSERT_TRUE (scratch.file ("truncated.mid").replaceWithData (midi.getData(), midi.getSize() - 4));
            ASSERT_TRUE (writeMidiFile (scratch.file ("format2.mid"), 2,
                                        { { { 0, noteOnOf (60) }, { ticksPerQuarter, noteOffOf (60) } } }));
            ASSERT_TRUE (scratch.file ("empty.mid").create());
            ASSERT_TRUE (scratch.file ("header.csv").replaceWithText ("output,input\n"));
            ASSERT_TRUE (scratch.file ("folder").createDirectory());

            const juce::MemoryBlock shortRecord (10, true);
            ASSERT_TRUE (scratch.file ("short.state").replaceWithData (shortRecord.getData(), shortRecord.getSize()));

            SavedState::Fields olderFields;
            olderFields.version = SavedState::olderVersion; // a 400-byte record must be version 2
            const auto wrongVersion = recordBlock (olderFields, SavedState::currentSize);
            ASSERT_TRUE (scratch.file ("version.state").replaceWithData (wrongVersion.getData(), wrongVersion.getSize()));
            ASSERT_EQ (::symlink ("phrase.mid", scratch.path ("link.mid").c_str()), 0);
            ASSERT_EQ (::mkfifo (scratch.path ("silent.fifo").c_str(), 0600), 0); // no one ever writes to it
            before = scratch.names();
            contentsBefore = contents();
        }

        // The bytes of every regular file of the scratch folder.
        std::map<std::string, juce::MemoryBlock> contents() const
        {
            std::map<std::string, juce::MemoryBlock> bytes;
            struct stat status {};

            for (const auto& name : scratch.names())
                if (::lstat (scratch.path (name.toStdString()).c_str(), &status) == 0 && S_ISREG (status.st_mode))
                    scratch.file (name.toStdString()).loadFileAsData (bytes[name.toStdString()]);

            return bytes;
        }

        juce::StringArray before;
        std::map<std::string, juce::MemoryBlock> contentsBefore;
    };

    TEST_P (BadInput, IsRefusedWithItsMessageAndStatusAndNoFile)
    {
        const auto& c = GetParam();
        const ToolResult result = runTool (inScratch (c.arguments));

        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
        EXPECT_EQ (result.out, "");
        EXPECT_EQ (scratch.names(), before);
        EXPECT_TRUE (contents() == contentsBefore) << "a file was written over";
        EXPECT_TRUE (scratch.file ("folder").isDirectory());
        EXPECT_TRUE (scratch.file ("link.mid").isSymbolicLink());
    }

    INSTANTIATE_TEST_SUITE_P (
        Refused, BadInput,
        ::testing::Values (
            BadCase { "MissingMidiFile", { "{absent.mid}", "{out.wav}" }, exits::unreadableInput, "no such file" },
            BadCase { "MidiFileIsAFolder", { "{folder}", "{out.wav}" }, exits::unreadableInput, "is a folder" },
            BadCase { "NotAMidiFile", { "{garbage.mid}", "{out.wav}" }, exits::unreadableInput, "not a Standard MIDI File" },
            BadCase { "TruncatedMidiFile", { "{truncated.mid}", "{out.wav}" }, exits::unreadableInput, "cut short" },
            BadCase { "EmptyMidiFile", { "{empty.mid}", "{out.wav}" }, exits::unreadableInput, "not a Standard MIDI File" },
            BadCase { "MidiFormat2", { "{format2.mid}", "{out.wav}" }, exits::unreadableInput, "format 2" },
            BadCase { "MissingState", { "--state", "{absent.state}", "--demo", "{out.wav}" }, exits::unreadableInput, "no such file" },
            BadCase { "StateOfTheWrongSize", { "--state", "{short.state}", "--demo", "{out.wav}" }, exits::unreadableInput,
                      "not a saved state" },
            BadCase { "StateOfTheWrongVersion", { "--state", "{version.state}", "--demo", "{out.wav}" }, exits::unreadableInput,
                      "not a saved state" },
            BadCase { "OutputFolderMissing", { "--demo", "{missing/out.wav}" }, exits::unwritableOutput, "does not exist" },
            BadCase { "OutputIsAFolder", { "--demo", "{folder}" }, exits::unwritableOutput, "is a folder" },
            // A file the render reads is never its output, by any name.
            BadCase { "OutputIsTheInput", { "--tail", "0", "{phrase.mid}", "{phrase.mid}" }, exits::unwritableOutput,
                      "phrase.mid': it is the MIDI file" },
            BadCase { "OutputIsALinkToTheInput", { "--tail", "0", "{phrase.mid}", "{link.mid}" }, exits::unwritableOutput,
                      "(the same file), which writing would replace" },
            BadCase { "OutputIsTheState", { "--state", "{short.state}", "--demo", "{short.state}" }, exits::unwritableOutput,
                      "it is the state file" },
            BadCase { "SnapshotIsTheState", { "--state", "{short.state}", "--snapshot", "{short.state}" }, exits::unwritableOutput,
                      "it is the state file" },
            // A FIFO no one writes to is given up after a bounded wait.
            BadCase { "MidiFileAFifoWithoutWriter", { "{silent.fifo}", "{out.wav}" }, exits::unreadableInput,
                      "it is a FIFO that gave nothing within 2 s" },
            BadCase { "StateAFifoWithoutWriter", { "--state", "{silent.fifo}", "--demo", "{out.wav}" }, exits::unreadableInput,
                      "it is a FIFO that gave nothing within 2 s" },
            BadCase { "ManifestAFifoWithoutWriter", { "batch", "{silent.fifo}", "{out}" }, exits::unreadableInput,
                      "it is a FIFO that gave nothing within 2 s" },
            // Names no file system here takes: told as such before anything is rendered.
            BadCase { "OutputNameTooLong", { "--demo", "{" + std::string (300, 'n') + ".wav}" }, exits::unwritableOutput,
                      "its name is 304 bytes long, longer than the 255 a name may have there" },
            BadCase { "OutputFolderNameTooLong", { "--demo", "{" + std::string (300, 'n') + "/out.wav}" }, exits::unwritableOutput,
                      "is 300 bytes long, longer than the 255 a name may have" },
            BadCase { "SnapshotNameTooLong", { "--snapshot", "{" + std::string (300, 'n') + ".png}" }, exits::unwritableOutput,
                      "longer than the 255 a name may have there" },
            BadCase { "EmptyInputName", { "", "{out.wav}" }, exits::unreadableInput, "cannot read '': no file named (the name is empty)" },
            BadCase { "OutputInAFileUsedAsAFolder", { "--demo", "{phrase.mid/out.wav}" }, exits::unwritableOutput,
                      "phrase.mid' is not a folder" },
            BadCase { "MaxLengthZero", { "--max-length", "0", "--demo", "{out.wav}" }, exits::usage, "--max-length: '0'" },
            BadCase { "MaxLengthBeyondItsRange", { "--max-length", "1e7", "--demo", "{out.wav}" }, exits::usage, "--max-length" },
            BadCase { "UnknownOption", { "--loud", "--demo", "{out.wav}" }, exits::usage, "unknown option --loud" },
            BadCase { "UnknownShortOption", { "-q", "--demo", "{out.wav}" }, exits::usage, "unknown option -q" },
            BadCase { "FlagWithAValue", { "--demo=yes", "{out.wav}" }, exits::usage, "takes no value" },
            BadCase { "OptionWithoutItsValue", { "--demo", "{out.wav}", "--rate" }, exits::usage, "--rate needs a value" },
            BadCase { "NoFiles", {}, exits::usage, "expected INPUT.mid OUTPUT.wav" },
            BadCase { "OnlyOneFile", { "{phrase.mid}" }, exits::usage, "expected INPUT.mid OUTPUT.wav" },
            BadCase { "ThreeFiles", { "{phrase.mid}", "{out.wav}", "{more.wav}" }, exits::usage, "too many file names" },
            BadCase { "DemoWithAnInputFile", { "--demo", "{phrase.mid}", "{out.wav}" }, exits::usage, "only the output file" },
            BadCase { "DemoWithoutOutput", { "--demo" }, exits::usage, "no output file" },
            BadCase { "ListWithAFile", { "--list", "{out.wav}" }, exits::usage, "--list takes no file names" },
            BadCase { "RateNotANumber", { "--rate", "fast", "--demo", "{out.wav}" }, exits::usage, "--rate: 'fast'" },
            BadCase { "RateWithAFraction", { "--rate", "44100.5", "--demo", "{out.wav}" }, exits::usage, "--rate" },
            BadCase { "RateTooLow", { "--rate", "7999", "--demo", "{out.wav}" }, exits::usage, "--rate" },
            BadCase { "BlockZero", { "--block", "0", "--demo", "{out.wav}" }, exits::usage, "--block: '0'" },
            BadCase { "BlockTooLarge", { "--block", "65537", "--demo", "{out.wav}" }, exits::usage, "--block" },
            BadCase { "BlockWithTrailingText", { "--block", "512x", "--demo", "{out.wav}" }, exits::usage, "--block" },
            BadCase { "UnknownFormat", { "--format", "s8", "--demo", "{out.wav}" }, exits::usage, "--format: 's8'" },
            BadCase { "NegativeTail", { "--tail", "-1", "--demo", "{out.wav}" }, exits::usage, "--tail: '-1'" },
            BadCase { "TailBeyondTheInstrumentsTail", { "--tail", "140.5", "--demo", "{out.wav}" }, exits::usage, "--tail" },
            BadCase { "TailNotFinite", { "--tail", "inf", "--demo", "{out.wav}" }, exits::usage, "--tail" },
            BadCase { "ProgramZero", { "--program", "0", "--demo", "{out.wav}" }, exits::usage, "--program: 0 is not a program" },
            BadCase { "ProgramBeyondTheBank", { "--program", "265", "--demo", "{out.wav}" }, exits::usage, "--program: 265" },
            BadCase { "ProgramGivenTwice", { "--program", "2", "--program", "3", "--demo", "{out.wav}" }, exits::usage, "twice" },
            BadCase { "SetWithoutEquals", { "--set", "12", "--demo", "{out.wav}" }, exits::usage, "expected INDEX=VALUE" },
            BadCase { "SetIndexBeyondTheList", { "--set", "96=0.5", "--demo", "{out.wav}" }, exits::usage,
                      "parameter index 96 is out of range" },
            BadCase { "SetNegativeIndex", { "--set", "r-1=0.5", "--demo", "{out.wav}" }, exits::usage, "out of range" },
            BadCase { "SetIndexNotANumber", { "--set", "cutoff=0.5", "--demo", "{out.wav}" }, exits::usage, "not a parameter index" },
            BadCase { "SetValueNotANumber", { "--set", "12=half", "--demo", "{out.wav}" }, exits::usage, "'half' is not a number" },
            BadCase { "SetValueNotFinite", { "--set", "12=nan", "--demo", "{out.wav}" }, exits::usage, "not a finite number" },
            BadCase { "SetValueInfinite", { "--set", "12=-inf", "--demo", "{out.wav}" }, exits::usage, "not a finite number" },
            BadCase { "SetValueBeyondFloat", { "--set", "12=1e40", "--demo", "{out.wav}" }, exits::usage, "not a finite number" },
            BadCase { "ControllerWithoutEquals", { "--cc", "74", "--demo", "{out.wav}" }, exits::usage, "expected NUMBER=PARAM" },
            BadCase { "ControllerOfAChannelMode", { "--cc", "123=12", "--demo", "{out.wav}" }, exits::usage,
                      "--cc: '123' is not a controller number (0 to 119)" },
            BadCase { "ControllerToNoParameter", { "--cc", "74=96", "--demo", "{out.wav}" }, exits::usage, "out of range" },
            BadCase { "ControllerMappedTwice", { "--cc", "74=12", "--cc", "74=13", "--demo", "{out.wav}" }, exits::usage,
                      "controller 74 is mapped twice" },
            BadCase { "BatchOptionOnASingleRender", { "--jobs", "4", "--demo", "{out.wav}" }, exits::usage,
                      "--jobs is for the batch command only" },
            BadCase { "RenderOptionOnABatch", { "batch", "{jobs.csv}", "{out}", "--program", "3" }, exits::usage,
                      "--program is not an option of the batch command (it is a column of the manifest)" },
            BadCase { "BatchWithoutItsFolder", { "batch", "{jobs.csv}" }, exits::usage, "expected JOBS.csv OUTDIR" },
            BadCase { "NoWorkers", { "batch", "{jobs.csv}", "{out}", "--jobs", "0" }, exits::usage, "--jobs: '0'" },
            BadCase { "ShardBeyondItsCount", { "batch", "{jobs.csv}", "{out}", "--shard", "3/3" }, exits::usage,
                      "--shard: '3/3' is not a shard" },
            BadCase { "ShardWithoutCount", { "batch", "{jobs.csv}", "{out}", "--shard=1" }, exits::usage, "--shard: '1'" },
            BadCase { "MissingManifest", { "batch", "{absent.csv}", "{out}" }, exits::unreadableInput, "no such file" },
            BadCase { "OutputFolderIsAFile", { "batch", "{header.csv}", "{garbage.mid}" }, exits::unwritableOutput, "it is not a folder" },
            BadCase { "SnapshotWithAFile", { "--snapshot", "{face.png}", "{out.wav}" }, exits::usage, "give no other file names" },
            BadCase { "SnapshotGivenTwice", { "--snapshot", "{a.png}", "--snapshot", "{b.png}" }, exits::usage, "twice" },
            BadCase { "SnapshotEmptyName", { "--snapshot=" }, exits::usage, "file name is empty" },
            BadCase { "WidthTooSmall", { "--snapshot", "{face.png}", "--width", "794" }, exits::usage, "--width: '794'" },
            BadCase { "WidthTooLarge", { "--snapshot", "{face.png}", "--width", "2121" }, exits::usage, "--width: '2121'" },
            BadCase { "WidthNotANumber", { "--snapshot", "{face.png}", "--width", "wide" }, exits::usage, "--width: 'wide'" },
            BadCase { "EnglishWithoutSnapshot", { "--english", "--demo", "{out.wav}" }, exits::usage, "for --snapshot only" },
            BadCase { "WidthWithoutSnapshot", { "--width", "1500", "--demo", "{out.wav}" }, exits::usage, "for --snapshot only" },
            BadCase { "SnapshotStateMissing", { "--snapshot", "{face.png}", "--state", "{absent.state}" }, exits::unreadableInput,
                      "no such file" },
            BadCase { "SnapshotFolderMissing", { "--snapshot", "{missing/face.png}" }, exits::unwritableOutput, "does not exist" },
            BadCase { "SnapshotIsAFolder", { "--snapshot", "{folder}" }, exits::unwritableOutput, "is a folder" }),
        CaseName {});
}
