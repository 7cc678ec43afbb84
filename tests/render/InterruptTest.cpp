#include "CaseName.h"
#include "RenderFixture.h"

#include <csignal>

using namespace dorva;

// A render stopped halfway, or crashed, leaves neither the target nor its temporary file.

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
}
