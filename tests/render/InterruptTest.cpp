#include "CaseName.h"
#include "InterruptCleanup.h"
#include "OutputFile.h"
#include "RenderFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace dorva;

// A render stopped halfway, or crashed, leaves neither the target nor its temporary file; a
// batch stopped halfway leaves none of its workers' files. A render killed outright cannot
// clean up: the next render, batch or snapshot into the folder sweeps its temporary file
// away, and only those that no live writer holds.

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
                                                 SignalCase { "Abort", SIGABRT }, SignalCase { "Quit", SIGQUIT },
                                                 // Slurm's --signal, and a time limit's warnings
                                                 SignalCase { "User1", SIGUSR1 }, SignalCase { "User2", SIGUSR2 },
                                                 SignalCase { "Alarm", SIGALRM }, SignalCase { "CpuTimeLimit", SIGXCPU },
                                                 // sent by another process, not met by a write of the tool's own
                                                 SignalCase { "FileSizeLimit", SIGXFSZ }, SignalCase { "BrokenPipe", SIGPIPE },
                                                 SignalCase { "RealTime", SIGRTMIN + 2 }),
                              CaseName {});

    // A signal that comes as a temporary file has just been made, before its clean-up is in
    // place: the file is still deleted. The process stops itself at that moment, from the
    // watch that is told of the file, with another thread ready to take the signal.
    using SignalAtTheMaking = RenderFixture;

    TEST_F (SignalAtTheMaking, StillDeletesTheTemporaryFile)
    {
        // The child is a fork of this process, with the fixture's folder.
        ::testing::FLAGS_gtest_death_test_style = "fast";
        const std::string target = scratch.path ("out.wav");

        const auto makeAndStop = [&target]
        {
            installInterruptCleanup();
            std::thread idle ([] { std::this_thread::sleep_for (std::chrono::seconds (5)); });
            const auto watch = deleteOnInterrupt();
            std::string error;
            const auto output = OutputFile::open (
                target,
                [&watch] (const juce::File& temporary)
                {
                    ::kill (::getpid(), SIGTERM);
                    std::this_thread::sleep_for (std::chrono::milliseconds (100)); // for the other thread to take it
                    return watch (temporary);
                },
                error);
            idle.join();
            std::_Exit (0);
        };

        EXPECT_EXIT (makeAndStop(), ::testing::KilledBySignal (SIGTERM), "");
        EXPECT_EQ (scratch.names().joinIntoString (" "), "phrase.mid");
    }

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

    // What the next command into the folder is.
    struct SweepCase
    {
        std::string name;
        std::vector<std::string> arguments; // {folder} is the folder the killed render wrote into

        friend void PrintTo (const SweepCase& c, std::ostream* os) { *os << c.name; }
    };

    class StaleTemporaries : public RenderFixture, public ::testing::WithParamInterface<SweepCase> {};

    TEST_P (StaleTemporaries, AreSweptByTheNextRenderIntoTheirFolder)
    {
        const juce::File folder = scratch.file ("out");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (scratch.file ("jobs.csv").replaceWithText ("input,output,tail\ndemo,out/next.wav,0\n"));
        const auto in = [&folder] (const std::string& name) { return folder.getChildFile (name).getFullPathName().toStdString(); };

        const pid_t child = startTool ({ "--demo", "--program", "8", "--tail", "140", in ("long.wav") });
        ASSERT_GT (child, 0);
        const auto started = juce::Time::getMillisecondCounter();

        // Killed once its temporary file holds sound: an empty one, killed between being made
        // and being locked, is spared by the sweep for a minute, as a live writer's would be.
        const auto temporaryHoldsSound = [&folder]
        {
            const auto found = folder.findChildFiles (juce::File::findFiles, false, ".dorva-*");
            return found.size() == 1 && found.getFirst().getSize() > 44;
        };
        while (! temporaryHoldsSound() && juce::Time::getMillisecondCounter() - started < waitLimitMilliseconds)
            juce::Thread::sleep (pollMilliseconds);

        kill (child, SIGKILL);
        ASSERT_TRUE (endedBySignal (child, SIGKILL));
        const auto left = folder.findChildFiles (juce::File::findFiles, false, ".dorva-*");
        ASSERT_EQ (left.size(), 1) << "the killed render left no temporary file";

        // A live writer's file (this test holds its lock), one just made and not yet locked,
        // and a file that only looks like one of ours: all three stay.
        const int held = ::open (in (".dorva-00000000000000aa").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE (held, 0);
        ASSERT_EQ (::write (held, "held", 4), 4);
        ASSERT_EQ (::flock (held, LOCK_EX), 0);
        ASSERT_TRUE (folder.getChildFile (".dorva-00000000000000bb").create());
        ASSERT_TRUE (folder.getChildFile (".dorva-notours").replaceWithText ("kept"));

        auto arguments = GetParam().arguments;
        for (auto& a : arguments)
            a = juce::String (a).replace ("{folder}", folder.getFullPathName()).toStdString();

        const ToolResult result = runTool (arguments);
        ::close (held);

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_FALSE (left.getFirst().exists());
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".dorva-*").size(), 3);
    }

    INSTANTIATE_TEST_SUITE_P (
        Killed, StaleTemporaries,
        ::testing::Values (SweepCase { "ARender", { "--demo", "--tail", "0", "{folder}/next.wav" } },
                           SweepCase { "ASnapshot", { "--snapshot", "{folder}/face.png" } },
                           SweepCase { "ABatch", { "batch", "{folder}/../jobs.csv", "{folder}/.." } }),
        CaseName {});
}
