#include "CaseName.h"
#include "ExitStatuses.h"
#include "RenderFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace dorva;

// What a hostile or careless user gives the tool, made in the scratch folder (never the
// machine's own /dev): files that never end or are far too large, read within a bound and
// refused with their cause, in bounded memory; outputs that are symbolic links, written
// through to their targets while the links stay links; devices and FIFOs written as streams
// and never replaced; paths taken as given, with no "~" for the home folder.

namespace
{
    constexpr long megabyte = 1024;

    // A FIFO that gives zeros for as long as anyone reads it.
    class EndlessFifo
    {
    public:
        explicit EndlessFifo (std::string fifoPath) : path (std::move (fifoPath))
        {
            std::signal (SIGPIPE, SIG_IGN); // a reader that stops ends the writing with EPIPE
            ready = ::mkfifo (path.c_str(), 0600) == 0;
            writer = std::thread ([this] { feed(); });
        }

        ~EndlessFifo()
        {
            stop = true;
            writer.join();
            ::unlink (path.c_str());
        }

        const std::string path;
        bool ready = false;

    private:
        std::atomic<bool> stop { false };
        std::thread writer;

        void feed()
        {
            int fd = -1;

            while (! stop && (fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            if (fd < 0)
                return;

            ::fcntl (fd, F_SETFL, 0);
            const std::vector<char> zeros (64 * 1024, 0);

            while (! stop && ::write (fd, zeros.data(), zeros.size()) > 0)
            {
            }

            ::close (fd);
        }
    };

    struct BoundCase
    {
        std::string name;
        std::vector<std::string> arguments; // {name} for a file of the scratch folder
        std::string message;
        long mostMemoryKb; // the tool's largest resident set
        int exitCode = exits::unreadableInput;

        friend void PrintTo (const BoundCase& c, std::ostream* os) { *os << c.name; }
    };

    class BoundedReading : public RenderFixture, public ::testing::WithParamInterface<BoundCase> {};

    TEST_P (BoundedReading, RefusesWhatIsTooLargeWithoutReadingItWhole)
    {
        const auto& c = GetParam();
        const EndlessFifo endless (scratch.path ("endless"));
        ASSERT_TRUE (endless.ready);

        // Half a gigabyte that takes no room on the disk.
        const int sparse = ::open (scratch.path ("sparse").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE (sparse, 0);
        ASSERT_EQ (::ftruncate (sparse, 500L * 1024 * 1024), 0);
        ::close (sparse);

        const auto manifest = scratch.file ("jobs.csv");
        ASSERT_TRUE (manifest.replaceWithText ("input,output,state\ndemo,good.wav,\ndemo,bad.wav," + scratch.path ("endless") + "\n"));
        const auto before = scratch.names();

        const ToolResult result = runTool (inScratch (c.arguments));

        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
        EXPECT_LT (result.peakMemoryKb, c.mostMemoryKb);
        EXPECT_EQ (scratch.names(), before);
    }

    INSTANTIATE_TEST_SUITE_P (
        Files, BoundedReading,
        ::testing::Values (
            BoundCase { "AnEndlessState", { "--state", "{endless}", "--demo", "{out.wav}" },
                        "cannot read the state", 200 * megabyte },
            BoundCase { "AHugeState", { "--state", "{sparse}", "--demo", "{out.wav}" }, "larger than 64 KB", 200 * megabyte },
            BoundCase { "AnEndlessSnapshotState", { "--state", "{endless}", "--snapshot", "{face.png}" }, "larger than 64 KB",
                        200 * megabyte },
            BoundCase { "AnEndlessMidiFile", { "{endless}", "{out.wav}" }, "larger than 200 MB", 600 * megabyte },
            BoundCase { "AHugeMidiFile", { "{sparse}", "{out.wav}" }, "larger than 200 MB", 200 * megabyte },
            BoundCase { "AnEndlessManifest", { "batch", "{endless}", "{out}" }, "larger than 64 MB", 300 * megabyte },
            BoundCase { "AHugeManifest", { "batch", "{sparse}", "{out}" }, "larger than 64 MB", 200 * megabyte }),
        CaseName {});

    using BoundedBatch = RenderFixture;

    // One row whose state never ends is a bad row: the others are rendered.
    TEST_F (BoundedBatch, AnEndlessStateIsOneBadRow)
    {
        const EndlessFifo endless (scratch.path ("endless"));
        ASSERT_TRUE (scratch.file ("jobs.csv").replaceWithText ("input,output,state,tail\ndemo,good.wav,,0\ndemo,bad.wav,"
                                                                + endless.path + ",0\n"));

        const ToolResult result = runTool ({ "batch", scratch.path ("jobs.csv"), scratch.path ("out") });

        EXPECT_EQ (result.exitCode, exits::jobsFailed);
        EXPECT_EQ (result.out, "2 jobs: 1 done, 0 skipped, 1 failed\n");
        EXPECT_NE (result.err.find ("row 3: cannot read the state"), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("larger than 64 KB"), std::string::npos) << result.err;
        EXPECT_TRUE (readWav (scratch.file ("out/good.wav")).valid);
        EXPECT_FALSE (scratch.file ("out/bad.wav").exists());
    }

    // Rows whose MIDI file or state is a FIFO no one writes to are bad rows after a bounded
    // wait: the batch ends, with its summary.
    TEST_F (BoundedBatch, AFifoNoOneWritesToIsOneBadRow)
    {
        ASSERT_EQ (::mkfifo (scratch.path ("silent").c_str(), 0600), 0);
        ASSERT_TRUE (scratch.file ("jobs.csv").replaceWithText ("input,output,state,tail\ndemo,good.wav,,0\nsilent,midi.wav,,0\n"
                                                                "demo,state.wav,silent,0\n"));

        const ToolResult result = runTool ({ "batch", scratch.path ("jobs.csv"), scratch.path ("out"), "--jobs", "1" });

        EXPECT_EQ (result.exitCode, exits::jobsFailed);
        EXPECT_EQ (result.out, "3 jobs: 1 done, 0 skipped, 2 failed\n");
        EXPECT_NE (result.err.find ("row 3: cannot read"), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("row 4: cannot read the state"), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("it is a FIFO that gave nothing within 2 s (is anyone writing to it?)"), std::string::npos) << result.err;
        EXPECT_TRUE (readWav (scratch.file ("out/good.wav")).valid);
    }

    // Outputs through links, and outputs that are no regular file.
    struct Link
    {
        std::string name;   // in the scratch folder
        std::string target; // as the link holds it
    };

    struct OutputCase
    {
        std::string name;
        std::vector<Link> links;
        std::vector<std::string> arguments; // {name} for a file of the scratch folder
        int exitCode;
        std::string message;              // a part of standard error; nothing is said when the code is 0
        std::vector<std::string> written; // files that must hold the output (a WAV, or a PNG with --snapshot)

        friend void PrintTo (const OutputCase& c, std::ostream* os) { *os << c.name; }
    };

    bool isPng (const juce::File& file)
    {
        return juce::ImageFileFormat::loadFrom (file).isValid();
    }

    class OutputThroughLinks : public RenderFixture, public ::testing::WithParamInterface<OutputCase> {};

    TEST_P (OutputThroughLinks, WritesTheTargetAndKeepsTheLink)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (scratch.file ("out").createDirectory());
        ASSERT_TRUE (scratch.file ("masters").createDirectory());

        for (const auto& link : c.links)
            ASSERT_EQ (::symlink (link.target.c_str(), scratch.path (link.name).c_str()), 0) << link.name;

        const ToolResult result = runTool (inScratch (c.arguments));

        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;

        if (c.exitCode == 0)
        {
            EXPECT_EQ (result.err, "");
        }

        const bool snapshot = c.arguments.front() == "--snapshot";

        for (const auto& name : c.written)
            EXPECT_TRUE (snapshot ? isPng (scratch.file (name)) : readWav (scratch.file (name)).valid) << name;

        // Every link is still the link it was, and no temporary file is left anywhere.
        for (const auto& link : c.links)
        {
            std::string held (PATH_MAX, '\0');
            const auto length = ::readlink (scratch.path (link.name).c_str(), held.data(), held.size());
            ASSERT_GT (length, 0) << link.name << " is no longer a link";
            held.resize (static_cast<std::size_t> (length));
            EXPECT_EQ (held, link.target);
        }

        for (const auto& entry : juce::RangedDirectoryIterator (scratch.folder, true, ".dorva-*"))
            ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
    }

    INSTANTIATE_TEST_SUITE_P (
        Outputs, OutputThroughLinks,
        ::testing::Values (
            OutputCase { "ALinkToAFileInAnotherFolder", { { "out/take.wav", "../masters/take.wav" } },
                         { "--demo", "--tail", "0", "{out/take.wav}" }, 0, "", { "masters/take.wav" } },
            OutputCase { "ALinkToAFileNotYetThere", { { "out/new.wav", "../masters/new.wav" } },
                         { "--demo", "--tail", "0", "{out/new.wav}" }, 0, "", { "masters/new.wav" } },
            OutputCase { "AChainOfLinks", { { "out/a.wav", "b.wav" }, { "out/b.wav", "../masters/c.wav" } },
                         { "--demo", "--tail", "0", "{out/a.wav}" }, 0, "", { "masters/c.wav" } },
            OutputCase { "ALinkToItself", { { "out/loop.wav", "loop.wav" } }, { "--demo", "--tail", "0", "{out/loop.wav}" },
                         exits::unwritableOutput, "symbolic links", {} },
            OutputCase { "ALinkToAFolder", { { "out/dir.wav", "../masters" } }, { "--demo", "--tail", "0", "{out/dir.wav}" },
                         exits::unwritableOutput, "it is a folder", {} },
            OutputCase { "ASnapshotThroughALink", { { "out/face.png", "../masters/face.png" } }, { "--snapshot", "{out/face.png}" },
                         0, "", { "masters/face.png" } }),
        CaseName {});

    // Standard output named as a path (/dev/stdout, a link into /proc): written where it leads.
    using StandardOutputByName = RenderFixture;

    TEST_F (StandardOutputByName, ThroughALinkIsWrittenIntoIt)
    {
        ASSERT_EQ (::symlink ("/proc/self/fd/1", scratch.path ("stdout.wav").c_str()), 0);
        const ToolResult result = runTool ({ "--demo", "--tail", "0", scratch.path ("stdout.wav") });
        const ToolResult reference = runTool ({ "--demo", "--tail", "0", "-" });

        EXPECT_EQ (result.exitCode, 0) << result.err;
        ASSERT_GT (reference.out.size(), 44u);
        EXPECT_TRUE (result.out == reference.out) << "standard output holds " << result.out.size() << " bytes";
        EXPECT_TRUE (scratch.file ("stdout.wav").isSymbolicLink());
    }

    // A device is written into and stays a device: the scratch folder's own copies of the null
    // device and of the full one (making them takes root).
    struct DeviceCase
    {
        std::string name;
        unsigned minor; // of the memory devices: 3 null, 7 full
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;

        friend void PrintTo (const DeviceCase& c, std::ostream* os) { *os << c.name; }
    };

    class Devices : public RenderFixture, public ::testing::WithParamInterface<DeviceCase> {};

    TEST_P (Devices, AreWrittenIntoAndNeverReplaced)
    {
        const auto& c = GetParam();
        const auto device = scratch.path ("device");
        constexpr unsigned memoryDevices = 1;

        if (::mknod (device.c_str(), S_IFCHR | 0666, makedev (memoryDevices, c.minor)) != 0)
            GTEST_SKIP() << "making a device node in the scratch folder needs root: " << std::strerror (errno);

        auto arguments = c.arguments;
        arguments.push_back (device);
        const ToolResult result = runTool (arguments);

        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;

        struct stat status {};
        ASSERT_EQ (::lstat (device.c_str(), &status), 0);
        EXPECT_TRUE (S_ISCHR (status.st_mode));
        EXPECT_EQ (status.st_rdev, makedev (memoryDevices, c.minor));
        EXPECT_EQ (scratch.names(), juce::StringArray ({ "device", "phrase.mid" }));
    }

    INSTANTIATE_TEST_SUITE_P (
        Outputs, Devices,
        ::testing::Values (DeviceCase { "WavIntoNull", 3, { "--demo", "--tail", "0" }, 0, "" },
                           DeviceCase { "SnapshotIntoNull", 3, { "--snapshot" }, 0, "" },
                           DeviceCase { "WavIntoAFullDevice", 7, { "--demo", "--tail", "0" }, exits::unwritableOutput,
                                        "no space left on device" },
                           DeviceCase { "SnapshotIntoAFullDevice", 7, { "--snapshot" }, exits::unwritableOutput,
                                        "no space left on device" }),
        CaseName {});

    using GivenPaths = RenderFixture;

    // "~" is a name like any other: a folder of that name in the working folder, never the home.
    TEST_F (GivenPaths, TakeNoTildeForTheHomeFolder)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto before = home.findChildFiles (juce::File::findFilesAndDirectories, false, "x.*");

        const ToolResult missing = runToolIn (scratch.folder.getFullPathName().toStdString(), { "--demo", "--tail", "0", "~/x.wav" });
        EXPECT_EQ (missing.exitCode, exits::unwritableOutput);
        EXPECT_NE (missing.err.find ("the folder '~' does not exist"), std::string::npos) << missing.err;

        // (juce::File takes "~" for the home folder: the test names the folder by its full path.)
        const std::string tilde = scratch.folder.getFullPathName().toStdString() + "/~";
        ASSERT_EQ (::mkdir (tilde.c_str(), 0700), 0);
        const ToolResult written = runToolIn (scratch.folder.getFullPathName().toStdString(), { "--demo", "--tail", "0", "~/x.wav" });
        EXPECT_EQ (written.exitCode, 0) << written.err;
        EXPECT_TRUE (readWav (juce::File (tilde + "/x.wav")).valid);

        const ToolResult snapshot = runToolIn (scratch.folder.getFullPathName().toStdString(), { "--snapshot", "~/x.png" });
        EXPECT_EQ (snapshot.exitCode, 0) << snapshot.err;
        EXPECT_TRUE (isPng (juce::File (tilde + "/x.png")));

        EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, false, "x.*"), before);
    }
}
