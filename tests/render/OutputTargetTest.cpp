#include "CaseName.h"
#include "RenderFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>

using namespace dorva;

// Where the WAV goes: "-" is standard output, an existing FIFO is written into and stays a
// FIFO, and a file of the longest name a folder takes is written like any other. A stream that
// cannot seek holds the same bytes as the file, its two sizes marked unknown (0xFFFFFFFF).

namespace
{
    constexpr std::size_t riffSizeAt = 4;

    std::string bytesOf (const juce::File& file)
    {
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // The file's bytes with its RIFF and data sizes as a stream carries them.
    std::string asStream (std::string wav)
    {
        const std::string unknown (4, '\xff');
        wav.replace (riffSizeAt, 4, unknown);
        const auto data = wav.find ("data");
        if (data != std::string::npos)
            wav.replace (data + 4, 4, unknown);
        return wav;
    }

    class OutputTarget : public RenderFixture
    {
    protected:
        // The phrase rendered into a file, to compare a stream with.
        std::string phraseFile()
        {
            renderPhrase ("reference.wav", {});
            return bytesOf (scratch.file ("reference.wav"));
        }
    };

    // Standard output sent to a file (as runTool sends it) can seek: the same bytes as a file.
    TEST_F (OutputTarget, StandardOutputIntoAFileCarriesTheWholeWav)
    {
        const auto file = phraseFile();
        const ToolResult result = runTool ({ "--tail", "0.25", phrase(), "-" });

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_EQ (result.err, "");
        ASSERT_GT (file.size(), 100u);
        EXPECT_TRUE (result.out == file) << "standard output holds " << result.out.size() << " bytes";
    }

    TEST_F (OutputTarget, AFifoIsWrittenIntoAndStaysAFifo)
    {
        const auto file = phraseFile();
        const auto fifo = scratch.path ("pipe.wav");
        ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

        auto received = std::async (std::launch::async, [&fifo] { return bytesOf (juce::File (fifo)); });

        // A writer of the test's own holds the FIFO open until the tool is done, so the reader
        // ends even when the tool never writes into the FIFO.
        int holder = -1;
        for (int tries = 0; holder < 0 && tries < 5000; ++tries)
            if ((holder = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
                juce::Thread::sleep (1);
        ASSERT_GE (holder, 0);

        const ToolResult result = runTool ({ "--tail", "0.25", phrase(), fifo });
        ::close (holder);

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (received.get() == asStream (file));

        struct stat status {};
        ASSERT_EQ (::stat (fifo.c_str(), &status), 0);
        EXPECT_TRUE (S_ISFIFO (status.st_mode));
    }

    TEST_F (OutputTarget, TheLongestNameAFolderTakesIsWritten)
    {
        const std::string name = std::string (251, 'n') + ".wav";
        const auto before = scratch.names();

        const ToolResult result = runTool ({ "--tail", "0.25", phrase(), scratch.path (name) });

        EXPECT_EQ (result.exitCode, 0) << result.err;
        auto expected = before;
        expected.add (name);
        expected.sort (false);
        EXPECT_EQ (scratch.names(), expected);
    }
}

namespace
{
    // The output's folder moved away or removed while the render runs: the render fails with
    // that cause, and leaves no temporary file, in the moved folder either.
    struct FolderChange
    {
        std::string name;
        bool removed; // else renamed

        friend void PrintTo (const FolderChange& c, std::ostream* os) { *os << c.name; }
    };

    class FolderGone : public RenderFixture, public ::testing::WithParamInterface<FolderChange> {};

    TEST_P (FolderGone, DuringTheRenderIsToldAsSuch)
    {
        const juce::File folder = scratch.file ("out");
        ASSERT_TRUE (folder.createDirectory());
        auto result = std::async (std::launch::async, [&folder]
                                  { return runTool ({ "--demo", "--program", "8", "--tail", "60",
                                                      folder.getChildFile ("x.wav").getFullPathName().toStdString() }); });

        const auto started = juce::Time::getMillisecondCounter();
        while (folder.findChildFiles (juce::File::findFiles, false, ".dorva-*").isEmpty()
               && juce::Time::getMillisecondCounter() - started < 10000)
            juce::Thread::sleep (1);

        if (GetParam().removed)
            ASSERT_TRUE (folder.deleteRecursively());
        else
            ASSERT_TRUE (folder.moveFileTo (scratch.file ("moved")));

        const ToolResult ended = result.get();
        EXPECT_EQ (ended.exitCode, 4) << ended.err;
        EXPECT_NE (ended.err.find ("its folder '" + folder.getFullPathName().toStdString() + "' was removed or renamed while the file was written"),
                   std::string::npos) << ended.err;

        for (const auto& entry : juce::RangedDirectoryIterator (scratch.folder, true, "*", juce::File::findFiles))
            EXPECT_TRUE (entry.getFile().getFileName() == "phrase.mid") << "left: " << entry.getFile().getFullPathName();
    }

    INSTANTIATE_TEST_SUITE_P (Outputs, FolderGone,
                              ::testing::Values (FolderChange { "Renamed", false }, FolderChange { "Removed", true }), CaseName {});
}
