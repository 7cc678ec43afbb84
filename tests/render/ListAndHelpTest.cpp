#include "CaseName.h"
#include "ProgramBank.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace dorva;

// The two commands that render nothing: the program list and the usage text.

namespace
{
    TEST (ProgramList, PrintsEveryProgramNameInUtf8InBankOrder)
    {
        const ToolResult result = runTool ({ "--list" });
        ASSERT_EQ (result.exitCode, 0);
        EXPECT_EQ (result.err, "");

        std::istringstream lines (result.out);
        std::string line;
        int index = 0;

        for (; std::getline (lines, line); ++index)
        {
            ASSERT_LT (index, ProgramBank::programCount) << "extra line: " << line;
            EXPECT_EQ (line, ProgramBank::programName (index));
        }

        EXPECT_EQ (index, ProgramBank::programCount);
    }

    struct HelpCase
    {
        std::string name;
        std::vector<std::string> arguments;

        friend void PrintTo (const HelpCase& c, std::ostream* os) { *os << c.name; }
    };

    class UsageText : public ::testing::TestWithParam<HelpCase> {};

    TEST_P (UsageText, ShowsTheCommandFormsAndTheExitStatuses)
    {
        const ToolResult result = runTool (GetParam().arguments);
        ASSERT_EQ (result.exitCode, 0);
        EXPECT_EQ (result.err, "");

        for (const char* part : { "dorva-render [options] INPUT.mid OUTPUT.wav", "--demo OUTPUT.wav", "--list",
                                  "--program N", "--set INDEX=VALUE", "--state FILE", "--rate HZ", "--block N",
                                  "--format F", "--tail SECONDS", "--cc NUMBER=PARAM", "batch JOBS.csv OUTDIR",
                                  "--jobs N", "--shard I/N", "--skip-existing", "Columns of JOBS.csv", "Exit status", "  2  ",
                                  "  3  ", "  4  ", "  5  " })
            EXPECT_NE (result.out.find (part), std::string::npos) << part;
    }

    INSTANTIATE_TEST_SUITE_P (Forms, UsageText,
                              ::testing::Values (HelpCase { "Long", { "--help" } }, HelpCase { "Short", { "-h" } },
                                                 HelpCase { "AmongOtherOptions", { "--demo", "--help", "--rate", "x" } },
                                                 HelpCase { "OfTheBatchCommand", { "batch", "--help" } }),
                              CaseName {});
}

#include "ExitStatuses.h"
#include "ScratchFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
    // What is written to standard output counts as written only once it arrived: into a full
    // device, a pipe whose reader has gone or a closed descriptor, the tool fails with exit
    // status 4 and says why, and never hangs.
    enum class Fault
    {
        closed,
        full,
        brokenPipe
    };

    struct OutputFaultCase
    {
        std::string name;
        std::vector<std::string> arguments; // {folder} is a scratch folder
        Fault fault;
        std::string message;

        friend void PrintTo (const OutputFaultCase& c, std::ostream* os) { *os << c.name; }
    };

    class FailingStandardOutput : public ::testing::TestWithParam<OutputFaultCase> {};

    TEST_P (FailingStandardOutput, IsAnError)
    {
        const auto& c = GetParam();
        const ScratchFolder scratch;
        ASSERT_TRUE (scratch.file ("jobs.csv").replaceWithText ("input,output,tail\ndemo,a.wav,0\n"));

        auto arguments = c.arguments;
        for (auto& a : arguments)
            a = juce::String (a).replace ("{folder}", scratch.folder.getFullPathName()).toStdString();

        ToolChild child;
        int pipeEnds[2] = { -1, -1 };

        if (c.fault == Fault::closed)
        {
            child.output = ToolChild::Output::closed;
        }
        else if (c.fault == Fault::full)
        {
            // The scratch folder's own full device (making it takes root).
            constexpr unsigned memoryDevices = 1, fullMinor = 7;
            const auto device = scratch.path ("full");

            if (::mknod (device.c_str(), S_IFCHR | 0666, makedev (memoryDevices, fullMinor)) != 0)
                GTEST_SKIP() << "making a device node in the scratch folder needs root: " << std::strerror (errno);

            child.output = ToolChild::Output::given;
            child.outputDescriptor = ::open (device.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE (child.outputDescriptor, 0);
        }
        else
        {
            ASSERT_EQ (::pipe2 (pipeEnds, O_CLOEXEC), 0);
            ::close (pipeEnds[0]);
            child.output = ToolChild::Output::given;
            child.outputDescriptor = pipeEnds[1];
        }

        const ToolResult result = runToolAs (child, arguments);

        if (child.outputDescriptor >= 0)
            ::close (child.outputDescriptor);

        EXPECT_EQ (result.exitCode, exits::unwritableOutput) << result.err;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
        EXPECT_EQ (scratch.folder.findChildFiles (juce::File::findFiles, true, ".dorva-*").size(), 0);
    }

    const std::string closedMessage = "cannot write to standard output: it is closed";
    const std::string fullMessage = "cannot write to standard output: no space left on device";
    const std::string pipeMessage = "cannot write to standard output: broken pipe";

    INSTANTIATE_TEST_SUITE_P (
        Commands, FailingStandardOutput,
        ::testing::Values (
            OutputFaultCase { "ListClosed", { "--list" }, Fault::closed, closedMessage },
            OutputFaultCase { "ListFull", { "--list" }, Fault::full, fullMessage },
            OutputFaultCase { "ListBrokenPipe", { "--list" }, Fault::brokenPipe, pipeMessage },
            OutputFaultCase { "HelpClosed", { "--help" }, Fault::closed, closedMessage },
            OutputFaultCase { "HelpFull", { "--help" }, Fault::full, fullMessage },
            OutputFaultCase { "BatchSummaryClosed", { "batch", "{folder}/jobs.csv", "{folder}/out" }, Fault::closed, closedMessage },
            OutputFaultCase { "BatchSummaryFull", { "batch", "{folder}/jobs.csv", "{folder}/out" }, Fault::full, fullMessage },
            OutputFaultCase { "DemoClosed", { "--demo", "--tail", "0", "-" }, Fault::closed, "cannot write '-': standard output is closed" },
            OutputFaultCase { "DemoThroughDevStdoutClosed", { "--demo", "--tail", "0", "/dev/stdout" }, Fault::closed, "cannot write '/dev/stdout'" },
            OutputFaultCase { "DemoBrokenPipe", { "--demo", "--tail", "0", "-" }, Fault::brokenPipe, "cannot write '-': broken pipe" },
            OutputFaultCase { "SnapshotClosed", { "--snapshot", "-" }, Fault::closed, "cannot write '-': standard output is closed" }),
        CaseName {});
}
