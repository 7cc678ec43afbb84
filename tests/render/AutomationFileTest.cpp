#include "CaseName.h"
#include "ExitStatuses.h"
#include "RenderFixture.h"

using namespace dorva;

// --automation files and exact lengths on the command line: a file the tool cannot play is
// refused with its name, its line and why, before any output is written; an exact length that
// clashes with another is refused as a usage error. (The Python tests render the curves the
// tool plays against the module's.)

namespace
{
    struct AutomationCase
    {
        std::string name;
        std::vector<std::string> files; // the texts of curves.csv, more.csv...
        std::vector<std::string> options;
        int exitCode;
        std::string message; // a part of what standard error says

        friend void PrintTo (const AutomationCase& c, std::ostream* os) { *os << c.name; }
    };

    const std::vector<std::string> fileNames { "curves.csv", "more.csv" };

    class AutomationFiles : public RenderFixture, public ::testing::WithParamInterface<AutomationCase>
    {
    protected:
        std::vector<std::string> withFiles (const std::vector<std::string>& texts, std::vector<std::string> options)
        {
            for (std::size_t f = 0; f < texts.size(); ++f)
            {
                EXPECT_TRUE (scratch.file (fileNames[f]).replaceWithText (texts[f], false, false, nullptr));
                options.insert (options.begin(), { "--automation", scratch.path (fileNames[f]) });
            }

            return options;
        }
    };

    TEST_P (AutomationFiles, AreRefusedWithTheFileTheLineAndWhy)
    {
        const auto& c = GetParam();
        auto arguments = withFiles (c.files, c.options);
        const auto before = scratch.names();
        arguments.insert (arguments.end(), { phrase(), scratch.path ("out.wav") });

        const ToolResult result = runTool (arguments);

        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
        EXPECT_EQ (scratch.names(), before);
    }

    const std::string breakpoints = "parameter,seconds,value\n";
    const std::string steps = "parameter,frame,value\n";

    INSTANTIATE_TEST_SUITE_P (
        Refused, AutomationFiles,
        ::testing::Values (
            AutomationCase { "NoHeader", { "CUTOFF,0.1,0.2\n" }, {}, exits::unreadableInput,
                             "curves.csv': line 1: expected the header parameter,seconds,value or parameter,frame,value" },
            AutomationCase { "NothingInTheFile", { "\n\n" }, {}, exits::unreadableInput, "curves.csv': the file is empty" },
            AutomationCase { "MissingFile", {}, { "--automation", "absent.csv" }, exits::unreadableInput,
                             "cannot read 'absent.csv': no such file" },
            AutomationCase { "UnknownParameter", { breakpoints + "WOBBLE,0,0.1\n" }, {}, exits::unreadableInput,
                             "line 2: 'WOBBLE' is not a parameter index, id (r0 to r95) or English or Swedish name" },
            AutomationCase { "IndexBeyondTheList", { steps + "96,0,0.1\n" }, {}, exits::unreadableInput, "line 2: '96' is not" },
            AutomationCase { "TimesGoingBack", { breakpoints + "12,0.5,0.1\nr13,0.1,0.5\nCUTOFF,0.2,0.3\n" }, {},
                             exits::unreadableInput, "line 4: the curve of parameter 12: the time 0.2 comes before" },
            AutomationCase { "AFrameTwice", { steps + "12,10,0.1\n12,10,0.2\n" }, {}, exits::unreadableInput,
                             "line 3: the curve of parameter 12: the frame 10 does not come after" },
            AutomationCase { "NegativeTime", { breakpoints + "12,-0.5,0.1\n" }, {}, exits::unreadableInput,
                             "the time -0.5 is not a time in seconds" },
            AutomationCase { "ValueBeyondTheRange", { steps + "LFO A > CUT,0,-1.5\n" }, {}, exits::unreadableInput,
                             "parameter 36: the value -1.5 is out of the parameter's range (-1 to 1)" },
            AutomationCase { "ValueNotFinite", { steps + "12,0,nan\n" }, {}, exits::unreadableInput, "not a finite number" },
            AutomationCase { "TooFewFields", { breakpoints + "12,0.5\n" }, {}, exits::unreadableInput,
                             "line 2: 2 fields, but the header has 3" },
            AutomationCase { "TimeNotANumber", { breakpoints + "12,soon,0.5\n" }, {}, exits::unreadableInput,
                             "line 2: 'soon' is not a time in seconds" },
            AutomationCase { "FrameWithAFraction", { steps + "12,1.5,0.5\n" }, {}, exits::unreadableInput,
                             "line 2: '1.5' is not a frame number" },
            AutomationCase { "AParameterInTwoFiles", { breakpoints + "12,0,0.5\n", steps + "r12,0,0.5\n" }, {},
                             exits::unreadableInput, "parameter 12 has two curves" },
            AutomationCase { "ACurveOfAMappedParameter", { breakpoints + "12,0,0.5\n" }, { "--cc", "74=12" },
                             exits::unreadableInput, "parameter 12 has a curve and controller 74 mapped to it" },
            AutomationCase { "DurationAndTail", {}, { "--duration", "1", "--tail", "1" }, exits::usage,
                             "tail and an exact length (duration or frames) both set the length" },
            AutomationCase { "DurationAndFrames", {}, { "--duration", "1", "--frames", "100" }, exits::usage,
                             "duration and frames both set the length" },
            AutomationCase { "NoFrames", {}, { "--frames", "0" }, exits::usage, "--frames: '0' is not a number of frames" },
            AutomationCase { "DurationNotANumber", {}, { "--duration", "long" }, exits::usage,
                             "--duration: 'long' is not a length in seconds" },
            AutomationCase { "DurationTwice", {}, { "--duration", "1", "--duration", "2" }, exits::usage, "--duration is given twice" }),
        CaseName());

    class AutomationFileText : public RenderFixture {};

    TEST_F (AutomationFileText, TakesQuotesBlanksCrLfAndAByteOrderMarkAsPlainText)
    {
        ASSERT_TRUE (scratch.file ("plain.csv").replaceWithText ("parameter,seconds,value\nCUTOFF,0.1,0.2\nr12,0.4,0.9\n",
                                                                 false, false, nullptr));
        // As bytes: JUCE's text would write the byte order mark's bytes as characters of their own.
        const std::string dressedText = "\xEF\xBB\xBF\"parameter\", seconds ,value\r\n\r\n\"CUTOFF\",0.1,0.2\r\n  \r\n12 , 0.4 ,\"0.9\"\r\n";
        ASSERT_TRUE (scratch.file ("dressed.csv").replaceWithData (dressedText.data(), dressedText.size()));

        const auto plain = renderPhrase ("plain.wav", { "--automation", scratch.path ("plain.csv") });
        const auto dressed = renderPhrase ("dressed.wav", { "--automation", scratch.path ("dressed.csv") });
        const auto none = renderPhrase ("none.wav", {});

        juce::MemoryBlock a, b, c;
        ASSERT_TRUE (scratch.file ("plain.wav").loadFileAsData (a));
        ASSERT_TRUE (scratch.file ("dressed.wav").loadFileAsData (b));
        ASSERT_TRUE (scratch.file ("none.wav").loadFileAsData (c));
        EXPECT_EQ (a, b);
        EXPECT_NE (a, c);
        EXPECT_EQ (plain.samples.getNumSamples(), dressed.samples.getNumSamples());
        EXPECT_EQ (none.samples.getNumSamples(), plain.samples.getNumSamples());
    }
}
