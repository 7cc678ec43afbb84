#include "CaseName.h"
#include "RenderFixture.h"

#include <csignal>

using namespace dorva;

// A render stopped halfway, or crashed, leaves neither the target nor its temporary file; a
// batch stopped halfway leaves none of its workers' files.

namespace
{
    constexpr int waitLimitMilliseconds = 10000;
    constexpr int pollMilliseconds = 5;

    struct SignalCase
    {
        std::string name;
        int signal;

        friend void PrintTo (const SignalCase& c, std::ostream* os) { *os << c.name; }
    };

    class Interrupt : public RenderFixture, public ::testing::WithParamInterface<SignalCase> {};

    TEST_P (Interrupt, DeletesTheTemporaryFile)
    {
        const auto before = scratch.names();
        const pid_t child = startTool ({ "--demo", "--program", "8", "--tail", "140", scratch.path ("out.wav") });
        ASSERT_GT (child, 0);

        // Waits for the temporary file to appear beside the target.
        const auto started = juce::Time::getMillisecondCounter();

        while (scratch.names().size() == before.size()
               && juce::Time::getMillisecondCounter() - started < waitLimitMilliseconds)
            juce::Thread::sleep (pollMilliseconds);

        EXPECT_EQ (scratch.names().size(), before.size() + 1);
        kill (child, GetParam().signal);

        EXPECT_TRUE (endedBySignal (child, GetParam().signal));
        EXPECT_EQ (scratch.names(), before);
    }

    INSTANTIATE_TEST_SUITE_P (Signals, Interrupt,
                              ::testing::Values (SignalCase { "Interrupt", SIGINT }, SignalCase { "Termination", SIGTERM },
                                                 SignalCase { "HangUp", SIGHUP }, SignalCase { "Crash", SIGSEGV },
                                                 SignalCase { "Abort", SIGABRT }),
                              CaseName {});

    using BatchInterrupt = RenderFixture;

    TEST_F (BatchInterrupt, DeletesEveryWorkersTemporaryFile)
    {
        constexpr std::size_t workers = 3;
        ASSERT_TRUE (scratch.file ("jobs.csv").replaceWithText ("input,program,tail,output\ndemo,8,140,a.wav\n"
                                                                "demo,8,140,b.wav\ndemo,8,140,c.wav\n"));
        const juce::File out = scratch.file ("out");
        const pid_t child = startTool ({ "batch", scratch.path ("jobs.csv"), out.getFullPathName().toStdString(), "--jobs",
                                         std::to_string (workers) });
        ASSERT_GT (child, 0);

        const auto started = juce::Time::getMillisecondCounter();

        while (out.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") == 0
               && static_cast<std::size_t> (out.getNumberOfChildFiles (juce::File::findFiles, "*")) < workers
               && juce::Time::getMillisecondCounter() - started < waitLimitMilliseconds)
            juce::Thread::sleep (pollMilliseconds);

        EXPECT_EQ (static_cast<std::size_t> (out.getNumberOfChildFiles (juce::File::findFiles, "*")), workers);
        kill (child, SIGINT);

        EXPECT_TRUE (endedBySignal (child, SIGINT));
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
    }
}
