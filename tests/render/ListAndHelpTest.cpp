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
