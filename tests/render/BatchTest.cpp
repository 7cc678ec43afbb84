#include "CaseName.h"
#include "ExitStatuses.h"
#include "RecordBlock.h"
#include "RenderFixture.h"

#include <fstream>
#include <map>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorva;

// The batch command on manifests: each output the very file the single command writes for
// the same job, bad rows told with their row and skipped, shards that split the jobs, and
// re-runs that finish only what is missing. The manifest lives in a folder of its own, so
// that its relative paths cannot be taken from the working folder by mistake.

namespace
{
    const std::string manifestName = "sub/jobs.csv";

    // An output of a batch and the single render that must give the same bytes; {name} in
    // the arguments stands for that file of the scratch folder.
    struct SameAs
    {
        std::string output;
        std::vector<std::string> arguments;
    };

    struct ManifestCase
    {
        std::string name;
        std::string manifest;
        int exitCode;
        std::string summary;              // the line on standard output
        std::vector<std::string> outputs; // everything in the output folder afterwards, sorted
        std::vector<SameAs> sameAs;
        std::vector<std::string> messages; // each a part of standard error

        friend void PrintTo (const ManifestCase& c, std::ostream* os) { *os << c.name; }
    };

    class BatchFixture : public RenderFixture
    {
    protected:
        void SetUp() override
        {
            RenderFixture::SetUp();
            ASSERT_TRUE (scratch.file ("sub/midi").createDirectory());
            ASSERT_TRUE (scratch.file ("phrase.mid").copyFileTo (scratch.file ("sub/phrase.mid")));
            ASSERT_TRUE (scratch.file ("phrase.mid").copyFileTo (scratch.file ("sub/midi/phrase.mid")));

            SavedState::Fields fields;
            fields.values[12] = 0.2f;
            const auto state = recordBlock (fields);
            ASSERT_TRUE (scratch.file ("sub/dark.state").replaceWithData (state.getData(), state.getSize()));
            ASSERT_TRUE (scratch.file ("sub/ramp.csv").replaceWithText ("parameter,seconds,value\nCUTOFF,0.1,0.2\nCUTOFF,0.9,0.95\n"));
            ASSERT_TRUE (scratch.file ("sub/steps.csv").replaceWithText ("parameter,frame,value\nr29,0,0.7\nr29,9000,0.2\n"));
        }

        std::string out (const std::string& name = {}) const { return scratch.path ("out/" + name); }

        ToolResult runBatch (const std::string& manifest, std::vector<std::string> options = {})
        {
            // Every byte as given, NUL bytes too.
            std::ofstream (scratch.path (manifestName), std::ios::binary | std::ios::trunc) << manifest;
            std::vector<std::string> arguments { "batch", scratch.path (manifestName), out() };
            arguments.insert (arguments.end(), options.begin(), options.end());
            return runTool (arguments);
        }

        // Renders the job alone with the single command and compares the bytes.
        void expectSameAsSingle (const SameAs& same)
        {
            auto arguments = inScratch (same.arguments);
            const std::string single = scratch.path ("single.wav");
            arguments.push_back (single);
            const ToolResult result = runTool (arguments);
            ASSERT_EQ (result.exitCode, 0) << result.err;

            juce::MemoryBlock batchBytes, singleBytes;
            ASSERT_TRUE (juce::File (out (same.output)).loadFileAsData (batchBytes)) << same.output;
            ASSERT_TRUE (juce::File (single).loadFileAsData (singleBytes));
            EXPECT_GT (singleBytes.getSize(), 44u);
            EXPECT_TRUE (batchBytes == singleBytes) << same.output << " differs from the single render";
        }

        // Every file in the output folder, with its path below it, sorted.
        std::vector<std::string> outputs() const
        {
            std::vector<std::string> names;
            const juce::File folder (out());

            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles, juce::File::FollowSymlinks::no))
                names.push_back (entry.getFile().getRelativePathFrom (folder).toStdString());

            std::sort (names.begin(), names.end());
            return names;
        }

        std::vector<std::string> hiddenOutputs() const
        {
            std::vector<std::string> names;

            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (out()), true, ".*", juce::File::findFiles,
                                                                    juce::File::FollowSymlinks::no))
                names.push_back (entry.getFile().getFileName().toStdString());

            return names;
        }
    };

    class Batch : public BatchFixture, public ::testing::WithParamInterface<ManifestCase> {};

    TEST_P (Batch, RendersEachJobAsTheSingleCommandDoes)
    {
        const auto& c = GetParam();
        ASSERT_TRUE (juce::File (out ("taken.wav")).createDirectory()); // an output that cannot be written
        ASSERT_EQ (::symlink (".", out ("same").c_str()), 0);             // the output folder again
        ASSERT_EQ (::symlink ("..", out ("up").c_str()), 0);              // the folder that holds it
        const auto before = scratch.names();

        std::string manifest = c.manifest;
        const std::string scratchMark = "{scratch}";

        for (auto at = manifest.find (scratchMark); at != std::string::npos; at = manifest.find (scratchMark))
            manifest.replace (at, scratchMark.size(), scratch.folder.getFullPathName().toStdString());

        const ToolResult result = runBatch (manifest, { "--jobs", "3" });

        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ (result.out, c.summary.empty() ? "" : c.summary + "\n");

        for (const auto& message : c.messages)
            EXPECT_NE (result.err.find (message), std::string::npos) << "standard error: " << result.err;

        if (c.messages.empty())
        {
            EXPECT_EQ (result.err, "");
        }

        EXPECT_EQ (outputs(), c.outputs);
        EXPECT_EQ (hiddenOutputs(), std::vector<std::string> {});
        EXPECT_EQ (scratch.names(), before) << "written outside the output folder";

        for (const auto& same : c.sameAs)
            expectSameAsSingle (same);
    }

    const std::string singlePhrase = "{sub/phrase.mid}";

    INSTANTIATE_TEST_SUITE_P (
        Manifests, Batch,
        ::testing::Values (
            ManifestCase { "ColumnsInAnyOrderAndQuotedFields",
                           // A byte order mark and CRLF line ends, as spreadsheets write them.
                           "\xEF\xBB\xBFtail,format,output,set,input,program,cc\r\n"
                           "0.25,s24,a.wav,12=0.3 r13=0.8,phrase.mid,2,\r\n"
                           "0.25,,\"b, \"\"quoted\"\"\nname.wav\",,phrase.mid,,\r\n"
                           ",,demo.wav,,demo,5,1=12 74=r3\r\n",
                           0,
                           "3 jobs: 3 done, 0 skipped, 0 failed",
                           { "a.wav", "b, \"quoted\"\nname.wav", "demo.wav" },
                           { { "a.wav", { "--tail", "0.25", "--format", "s24", "--set", "12=0.3", "--set", "13=0.8", "--program", "2", singlePhrase } },
                             { "b, \"quoted\"\nname.wav", { "--tail", "0.25", singlePhrase } },
                             { "demo.wav", { "--program", "5", "--cc", "1=12", "--cc", "74=r3", "--demo" } } },
                           {} },
            ManifestCase { "PathsRelativeToTheManifestAndTheOutputFolder",
                           "input,state,output,rate,block,cc\n"
                           "midi/phrase.mid,dark.state,deep/er/x.wav,44100,64,1=12\n"
                           "../sub/phrase.mid,,y.wav,,,\n",
                           0,
                           "2 jobs: 2 done, 0 skipped, 0 failed",
                           { "deep/er/x.wav", "y.wav" },
                           { { "deep/er/x.wav", { "--state", "{sub/dark.state}", "--rate", "44100", "--block", "64", "--cc", "1=12", singlePhrase } },
                             { "y.wav", { singlePhrase } } },
                           {} },
            ManifestCase { "CurvesRelativeToTheManifestAndExactLengths",
                           "output,input,automation,frames,duration\n"
                           "a.wav,phrase.mid,ramp.csv steps.csv,20000,\n"
                           "b.wav,demo,ramp.csv,,1.5\n"
                           "c.wav,demo,missing.csv,,\n"
                           "d.wav,demo,,100,1\n",
                           exits::jobsFailed,
                           "4 jobs: 2 done, 0 skipped, 2 failed",
                           { "a.wav", "b.wav" },
                           { { "a.wav", { "--automation", "{sub/ramp.csv}", "--automation", "{sub/steps.csv}", "--frames", "20000", singlePhrase } },
                             { "b.wav", { "--automation", "{sub/ramp.csv}", "--duration", "1.5", "--demo" } } },
                           { "missing.csv", "row 5: duration and frames both set the length" } },
            ManifestCase { "ARangeIsOneJobPerProgram",
                           "program,output,input,tail\n"
                           "262-264,bank/prog-{program}.wav,phrase.mid,0\n"
                           "7,seven-{program}.wav,phrase.mid,0\n",
                           0,
                           "4 jobs: 4 done, 0 skipped, 0 failed",
                           { "bank/prog-262.wav", "bank/prog-263.wav", "bank/prog-264.wav", "seven-007.wav" },
                           { { "bank/prog-262.wav", { "--program", "262", "--tail", "0", singlePhrase } },
                             { "bank/prog-264.wav", { "--program", "264", "--tail", "0", singlePhrase } },
                             { "seven-007.wav", { "--program", "7", "--tail", "0", singlePhrase } } },
                           {} },
            ManifestCase { "BadRowsAreToldAndSkipped",
                           "input,output,program,rate\n"
                           "phrase.mid,good.wav,,\n"              // row 2
                           "absent.mid,absent.wav,,\n"            // row 3
                           "phrase.mid,rate.wav,,fast\n"          // row 4
                           "phrase.mid,backwards-{program}.wav,5-3,\n"
                           "phrase.mid,norange.wav,1-3,\n"        // row 6
                           "phrase.mid,{program}.wav,,\n"         // row 7
                           "phrase.mid,short.wav\n"               // row 8
                           "\n"                                   // row 9, blank
                           "phrase.mid,taken.wav,,\n"             // row 10
                           "phrase.mid,good.wav,2,\n"             // row 11
                           ",noinput.wav,,\n"                     // row 12
                           "phrase.mid,\"open.wav,,\n",            // row 13: its quote closes nowhere
                           exits::jobsFailed,
                           "13 jobs: 1 done, 0 skipped, 12 failed", // row 6 stands for three jobs
                           { "good.wav" },
                           { { "good.wav", { singlePhrase } } },
                           { "row 3: cannot read", "absent.mid': no such file", "row 4: rate: 'fast' is not a sample rate",
                             "row 5: program: the range 5-3 runs backwards", "row 6: a range of programs needs {program}",
                             "row 7: the output holds {program}, but the row names no program",
                             "row 8: 2 fields, but the header has 4", "row 10: cannot write",
                             "taken.wav': it is a folder", "row 11: '", "good.wav' is the output of row 2 already",
                             "row 12: no input", "row 13: a double quote that is never closed" } },
            // In the output folder are the links same -> . and up -> .. .
            ManifestCase { "OutputsStayInsideTheOutputFolder",
                           "input,output\n"
                           "phrase.mid,a.wav\n"            // row 2
                           "phrase.mid,same/a.wav\n"       // row 3: row 2's file through a link
                           "phrase.mid,{scratch}/x.wav\n"  // row 4
                           "phrase.mid,sub/../../x.wav\n"  // row 5
                           "phrase.mid,up/x.wav\n"         // row 6
                           "phrase.mid,~/x.wav\n"          // row 7: a folder named ~
                           "phrase.mid,sub/../b.wav\n"     // row 8
                           "phrase.mid,.//b.wav\n"         // row 9: row 8's file
                           "phrase.mid,../outside/x.wav\n", // row 10: a sibling whose name begins as the folder's
                           exits::jobsFailed,
                           "9 jobs: 3 done, 0 skipped, 6 failed",
                           { "a.wav", "b.wav", "~/x.wav" },
                           { { "~/x.wav", { singlePhrase } } },
                           { "row 3: 'same/a.wav' is the output of row 2 already", "x.wav' is an absolute path",
                             "row 5: the output 'sub/../../x.wav' leads out of the output folder",
                             "row 6: the output 'up/x.wav' leads out of the output folder",
                             "row 9: './/b.wav' is the output of row 8 already",
                             "row 10: the output '../outside/x.wav' leads out of the output folder" } },
            // A NUL byte ends a name for the system: the two rows would write one file.
            ManifestCase { "NulBytesInCells",
                           std::string ("input,output\n"
                                        "phrase.mid,x\0a.wav\n"
                                        "phrase.mid,x\0b.wav\n"
                                        "phrase\0.mid,y.wav\n"
                                        "phrase.mid,x\n", 82),
                           exits::jobsFailed,
                           "4 jobs: 1 done, 0 skipped, 3 failed",
                           { "x" },
                           {},
                           { "row 2: column 2 (output) holds a NUL byte at byte 2 of its cell",
                             "row 3: column 2 (output) holds a NUL byte at byte 2 of its cell",
                             "row 4: column 1 (input) holds a NUL byte at byte 7 of its cell" } },
            // A bad row counts the jobs its program cell names, so that mending it moves no job.
            ManifestCase { "ABadRangeRowFailsEachOfItsJobs",
                           "input,program,output,tail\n"
                           "phrase.mid,1-4,p-{program}.wav,nan\n" // row 2: four jobs, each failing
                           "phrase.mid,7,plain.wav,0\n"
                           "phrase.mid,5-6,q-{program}.wav,\"0\n", // row 4: its last cell never ends
                           exits::jobsFailed,
                           "7 jobs: 1 done, 0 skipped, 6 failed",
                           { "plain.wav" },
                           {},
                           { "row 2: tail: 'nan'", "row 4: a double quote that is never closed" } },
            ManifestCase { "ARangeMeetsARowOfOneOfItsPrograms",
                           "input,program,output\n"
                           "phrase.mid,2,p-002.wav\n"          // row 2
                           "phrase.mid,1-3,p-{program}.wav\n"  // row 3: its program 2 is row 2's
                           "phrase.mid,3,p-{program}.wav\n",   // row 4: row 3's
                           exits::jobsFailed,
                           "5 jobs: 3 done, 0 skipped, 2 failed",
                           { "p-001.wav", "p-002.wav", "p-003.wav" },
                           { { "p-002.wav", { "--program", "2", singlePhrase } } },
                           { "row 3: 'p-002.wav' is the output of row 2 already", "row 4: 'p-003.wav' is the output of row 3 already" } },
            ManifestCase { "AQuoteInsideAFieldAndTextAfterAQuote",
                           "input,output\n"
                           "phrase.mid,a\"b.wav\n"
                           "phrase.mid,\"c\"d.wav\n"
                           "phrase.mid,e.wav\n",
                           exits::jobsFailed,
                           "3 jobs: 1 done, 0 skipped, 2 failed",
                           { "e.wav" },
                           {},
                           { "row 2: a double quote inside a field", "row 3: text after the closing double quote" } },
            ManifestCase { "ALengthLimitPerRow",
                           "input,output,max-length\n"
                           "phrase.mid,long.wav,0.25\n"
                           "phrase.mid,short.wav,1\n",
                           exits::jobsFailed,
                           "2 jobs: 1 done, 0 skipped, 1 failed",
                           { "short.wav" },
                           { { "short.wav", { "--max-length", "1", singlePhrase } } },
                           { "row 2: cannot read", "longer than the limit" } },
            ManifestCase { "AHeaderOnly", "output,input\n", 0, "0 jobs: 0 done, 0 skipped, 0 failed", {}, {}, {} },
            // Nothing at all, or a byte order mark alone, has no output column either.
            ManifestCase { "NothingAtAll", "", exits::unreadableInput, "", {}, {}, { "there is no output column" } },
            ManifestCase { "AByteOrderMarkAlone", "\xEF\xBB\xBF", exits::unreadableInput, "", {}, {}, { "there is no output column" } },
            ManifestCase { "AnUnknownColumn", "output,input,colour\nx.wav,demo,red\n", exits::unreadableInput, "", {}, {},
                           { "unknown column 'colour' (the columns are output, input, program, set, state, rate, block, format, tail, max-length, cc, automation, duration, frames)" } },
            ManifestCase { "AColumnTwice", "output,input,output\nx.wav,demo,y.wav\n", exits::unreadableInput, "", {}, {},
                           { "the column 'output' is there twice" } },
            ManifestCase { "NoOutputColumn", "input,program\ndemo,3\n", exits::unreadableInput, "", {}, {},
                           { "there is no output column" } }),
        CaseName {});

    // The jobs of a manifest with a range row and a bad row among good ones.
    const std::string shardedManifest = "input,program,output,tail\n"
                                        "phrase.mid,1-5,p-{program}.wav,0\n"
                                        "phrase.mid,,plain.wav,0\n"
                                        "phrase.mid,0,bad.wav,0\n"
                                        "phrase.mid,9-12,q-{program}.wav,0\n";

    using Shards = BatchFixture;

    TEST_F (Shards, TogetherRenderTheWholeManifestEachJobOnce)
    {
        ASSERT_EQ (runBatch (shardedManifest).exitCode, exits::jobsFailed);
        const auto whole = outputs();
        ASSERT_EQ (whole.size(), 10u);
        ASSERT_TRUE (juce::File (out()).deleteRecursively());

        std::multiset<std::string> union_;
        int badRowsTold = 0;
        std::vector<std::string> summaries;

        for (const std::string shard : { "0/3", "1/3", "2/3" })
        {
            const ToolResult result = runBatch (shardedManifest, { "--shard", shard });
            summaries.push_back (result.out);

            for (const auto& name : outputs())
                union_.insert (name);

            badRowsTold += result.err.find ("row 4:") != std::string::npos ? 1 : 0;
            ASSERT_TRUE (juce::File (out()).deleteRecursively());
        }

        EXPECT_EQ (std::vector<std::string> (union_.begin(), union_.end()), whole);
        EXPECT_EQ (badRowsTold, 1);

        // Job k is shard k mod 3's: 11 jobs give shares of 4, 4 and 3, the bad one (job 6) in shard 0.
        EXPECT_EQ (summaries, (std::vector<std::string> { "4 jobs: 3 done, 0 skipped, 1 failed\n",
                                                          "4 jobs: 4 done, 0 skipped, 0 failed\n",
                                                          "3 jobs: 3 done, 0 skipped, 0 failed\n" }));
    }

    // Mending a bad range row moves no job to another shard: a re-run of the shards that told
    // failures, once the row is mended, renders exactly what they failed, and every other job
    // stays in its shard.
    TEST_F (Shards, KeepTheirJobsWhenABadRowIsMended)
    {
        const std::string row = "phrase.mid,1-4,p-{program}.wav,";
        const std::string rest = "phrase.mid,,plain.wav,0\nphrase.mid,9-10,q-{program}.wav,0\n";
        const std::string broken = "input,program,output,tail\n" + row + "nan\n" + rest;
        const std::string mended = "input,program,output,tail\n" + row + "0\n" + rest;

        for (const std::string shard : { "0/3", "1/3", "2/3" })
        {
            const ToolResult first = runBatch (broken, { "--shard", shard });
            const auto before = outputs();
            const ToolResult second = runBatch (mended, { "--shard", shard, "--skip-existing" });
            const auto after = outputs();
            ASSERT_TRUE (juce::File (out()).deleteRecursively());

            // "N jobs: D done, 0 skipped, F failed", then "N jobs: F done, D skipped, 0 failed".
            const auto counts = [] (const std::string& line)
            {
                std::vector<int> numbers;
                for (const auto& word : juce::StringArray::fromTokens (line, " ,:", ""))
                    if (word.containsOnly ("0123456789") && word.isNotEmpty())
                        numbers.push_back (word.getIntValue());
                return numbers;
            };
            const auto told = counts (first.out);
            ASSERT_EQ (told.size(), 4u) << first.out;
            EXPECT_EQ (counts (second.out), (std::vector<int> { told[0], told[3], told[1], 0 })) << shard << ": " << second.out;
            EXPECT_EQ (second.exitCode, 0) << second.err;
            EXPECT_EQ (after.size(), before.size() + static_cast<std::size_t> (told[3])) << shard;
        }
    }

    // 20,000 rows of the whole bank are 5.28 million jobs: the manifest keeps its rows, and a
    // shard makes only its own jobs.
    TEST_F (Shards, OfAHugeManifestCostOnlyTheirRows)
    {
        std::string manifest = "input,program,output,tail\n";

        for (int row = 0; row < 20000; ++row)
            manifest += "phrase.mid,1-264,r" + std::to_string (row) + "/p-{program}.wav,0\n";

        const ToolResult result = runBatch (manifest, { "--shard", "1/5280000" });

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_EQ (result.out, "1 job: 1 done, 0 skipped, 0 failed\n");
        EXPECT_EQ (outputs(), std::vector<std::string> { "r0/p-002.wav" });
        constexpr long mostMemoryKb = 200 * 1024;
        EXPECT_LT (result.peakMemoryKb, mostMemoryKb);
    }

    using Rerun = BatchFixture;

    TEST_F (Rerun, WithSkipExistingRendersOnlyWhatIsMissing)
    {
        const std::string manifest = "input,program,output,tail\nphrase.mid,1-4,p-{program}.wav,0\n";
        ASSERT_EQ (runBatch (manifest).exitCode, 0);

        const juce::File kept (out ("p-002.wav"));
        const juce::File removed (out ("p-003.wav"));
        ASSERT_TRUE (kept.replaceWithText ("left alone"));
        ASSERT_TRUE (removed.deleteFile());

        const ToolResult result = runBatch (manifest, { "--skip-existing" });
        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_EQ (result.out, "4 jobs: 1 done, 3 skipped, 0 failed\n");
        EXPECT_EQ (kept.loadFileAsString(), "left alone");
        expectSameAsSingle (SameAs { "p-003.wav", { "--program", "3", "--tail", "0", singlePhrase } });

        // Without it, every job is rendered again.
        EXPECT_EQ (runBatch (manifest).out, "4 jobs: 4 done, 0 skipped, 0 failed\n");
        expectSameAsSingle (SameAs { "p-002.wav", { "--program", "2", "--tail", "0", singlePhrase } });
    }

    // Without --jobs, as many workers as the CPUs the process may use: each worker's file is
    // there for the whole of its render, so the most at once is the number of workers.
    using Workers = BatchFixture;

    TEST_F (Workers, AreAsManyAsTheCpusTheProcessMayUse)
    {
        cpu_set_t allowed;
        ASSERT_EQ (::sched_getaffinity (0, sizeof (allowed), &allowed), 0);

        if (CPU_COUNT (&allowed) < 2)
            GTEST_SKIP() << "this process may use one CPU only";

        ASSERT_TRUE (scratch.file (manifestName).replaceWithText ("input,program,tail,output\ndemo,8,5,a.wav\ndemo,8,5,b.wav\n"
                                                                  "demo,8,5,c.wav\n"));

        const auto mostWorkersAtOnce = [this] (const cpu_set_t& cpus)
        {
            // The child takes the affinity of the thread that starts it.
            cpu_set_t own;
            ::sched_getaffinity (0, sizeof (own), &own);
            ::sched_setaffinity (0, sizeof (cpus), &cpus);
            const pid_t child = startTool ({ "batch", scratch.path (manifestName), out() });
            ::sched_setaffinity (0, sizeof (own), &own);

            int most = 0;
            int status = 0;

            while (child > 0 && ::waitpid (child, &status, WNOHANG) == 0)
            {
                most = std::max (most, juce::File (out()).getNumberOfChildFiles (juce::File::findFiles, ".dorva-*"));
                juce::Thread::sleep (1);
            }

            EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
            return most;
        };

        cpu_set_t one;
        CPU_ZERO (&one);

        for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET (cpu, &allowed))
            {
                CPU_SET (cpu, &one);
                break;
            }

        EXPECT_EQ (mostWorkersAtOnce (one), 1);
        EXPECT_GE (mostWorkersAtOnce (allowed), 2);
    }

    using BatchProgressLine = BatchFixture;

    TEST_F (BatchProgressLine, IsShownOnATerminal)
    {
        // About 80 s of sound on one worker: long enough for the line to appear on any machine.
        ASSERT_TRUE (scratch.file (manifestName).replaceWithText ("input,output,program,tail\ndemo,p-{program}.wav,5-8,10\n"));
        const ToolResult result = runToolOnTerminal ({ "batch", scratch.path (manifestName), out(), "--jobs", "1" });

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_NE (result.err.find ("batch: "), std::string::npos) << result.err;
        EXPECT_NE (result.err.find (" of 4 jobs, "), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("x real time"), std::string::npos) << result.err;
        EXPECT_NE (result.err.find ("4 jobs: 4 done, 0 skipped, 0 failed"), std::string::npos) << result.err;
    }
}

namespace
{
    // Files in the output folder that rows read: the manifest itself, a MIDI file, a state and
    // a link to the MIDI file. No row may write over one of them.
    struct OwnFileCase
    {
        std::string name;
        std::string manifest;
        std::string summary;
        std::string message; // a part of standard error

        friend void PrintTo (const OwnFileCase& c, std::ostream* os) { *os << c.name; }
    };

    const std::string oneFailed = "2 jobs: 1 done, 0 skipped, 1 failed";

    class BatchOwnFiles : public RenderFixture, public ::testing::WithParamInterface<OwnFileCase> {};

    TEST_P (BatchOwnFiles, AreNeverWrittenOver)
    {
        const auto& c = GetParam();
        const juce::File out = scratch.file ("out");
        ASSERT_TRUE (out.createDirectory());
        ASSERT_TRUE (scratch.file ("phrase.mid").copyFileTo (out.getChildFile ("in.mid")));
        ASSERT_EQ (::symlink ("in.mid", out.getChildFile ("link.mid").getFullPathName().toRawUTF8()), 0);
        const auto state = recordBlock (SavedState::Fields {});
        ASSERT_TRUE (out.getChildFile ("dark.state").replaceWithData (state.getData(), state.getSize()));
        ASSERT_TRUE (out.getChildFile ("jobs.csv").replaceWithText (c.manifest));

        std::map<std::string, juce::MemoryBlock> before;
        for (const auto& entry : juce::RangedDirectoryIterator (out, false, "*", juce::File::findFiles))
            entry.getFile().loadFileAsData (before[entry.getFile().getFileName().toStdString()]);

        const ToolResult result = runTool ({ "batch", out.getChildFile ("jobs.csv").getFullPathName().toStdString(),
                                             out.getFullPathName().toStdString() });

        EXPECT_EQ (result.exitCode, exits::jobsFailed) << result.err;
        EXPECT_EQ (result.out, c.summary + "\n");
        EXPECT_NE (result.err.find (c.message), std::string::npos) << "standard error: " << result.err;
        EXPECT_TRUE (out.getChildFile ("link.mid").isSymbolicLink());

        for (const auto& [name, bytes] : before)
        {
            juce::MemoryBlock now;
            EXPECT_TRUE (out.getChildFile (name).loadFileAsData (now) && now == bytes) << name << " was written over";
        }

        EXPECT_EQ (out.findChildFiles (juce::File::findFiles, false, ".dorva-*").size(), 0);
    }

    INSTANTIATE_TEST_SUITE_P (
        Outputs, BatchOwnFiles,
        ::testing::Values (
            OwnFileCase { "ItsMidiFile", "input,output,tail\nin.mid,in.mid,0\nin.mid,good.wav,0\n", oneFailed,
                          "row 2: 'in.mid' is the MIDI file of row 2, which writing would replace" },
            OwnFileCase { "ALinkToItsMidiFile", "input,output,tail\nin.mid,link.mid,0\nin.mid,good.wav,0\n", oneFailed,
                          "row 2: 'link.mid' is the MIDI file of row 2" },
            OwnFileCase { "ItsState", "input,state,output,tail\ndemo,dark.state,dark.state,0\ndemo,,good.wav,0\n", oneFailed,
                          "row 2: 'dark.state' is the state file of row 2" },
            OwnFileCase { "TheManifest", "input,output,tail\ndemo,jobs.csv,0\ndemo,good.wav,0\n", oneFailed,
                          "row 2: 'jobs.csv' is the manifest" },
            // Another row's files, read before or after, there yet or not.
            OwnFileCase { "AnEarlierRowsMidiFile", "input,output,tail\nin.mid,good.wav,0\ndemo,in.mid,0\n", oneFailed,
                          "row 3: 'in.mid' is the MIDI file of row 2" },
            OwnFileCase { "ALaterRowsMidiFileNotYetThere", "input,output,tail\ndemo,later.mid,0\nlater.mid,good.wav,0\n",
                          "2 jobs: 0 done, 0 skipped, 2 failed", "row 2: 'later.mid' is the MIDI file of row 3" }),
        CaseName {});
}

namespace
{
    // Faults of the batch's surroundings, made for the tool alone: a bind mount in a private
    // mount namespace, a file-size limit, folders this process may not write into.
    class BatchSurroundings : public BatchFixture
    {
    protected:
        // Root may mount in a namespace of its own; anyone else through a user namespace.
        static std::vector<std::string> privateMountNamespace()
        {
            std::vector<std::string> command { "unshare", "--mount", "--propagation", "private" };
            if (::geteuid() != 0)
                command.insert (command.begin() + 1, "--map-root-user");
            return command;
        }
    };

    constexpr int noNamespace = 77;

    // out/sub shows out again: "sub/a.wav" is the file "a.wav", though no path says so.
    TEST_F (BatchSurroundings, TwoRowsReachingOneFileThroughABindMountAreOneOutput)
    {
        ASSERT_TRUE (juce::File (out ("sub")).createDirectory());
        ASSERT_TRUE (scratch.file (manifestName).replaceWithText ("input,output,tail\nphrase.mid,a.wav,0\nphrase.mid,sub/a.wav,0\n"));

        ToolChild child;
        child.wrapper = privateMountNamespace();
        child.wrapper.insert (child.wrapper.end(), { "sh", "-c", "mount --bind \"$1\" \"$2\" || exit 77; shift 2; exec \"$@\"", "sh",
                                                     out(), out ("sub") });
        const ToolResult result = runToolAs (child, { "batch", scratch.path (manifestName), out() });

        if (result.exitCode == noNamespace)
            GTEST_SKIP() << "no private mount namespace here (needs root or user namespaces): " << result.err;

        EXPECT_EQ (result.exitCode, exits::jobsFailed) << result.err;
        EXPECT_EQ (result.out, "2 jobs: 1 done, 0 skipped, 1 failed\n");
        EXPECT_NE (result.err.find ("row 3: 'sub/a.wav' is the output of row 2 already"), std::string::npos) << result.err;
        EXPECT_EQ (outputs(), std::vector<std::string> { "a.wav" });
        expectSameAsSingle ({ "a.wav", { "--tail", "0", singlePhrase } });
    }

    // Past the limit a write fails (as ulimit -f makes it): that job fails with its reason, the
    // others are done, the summary is printed and no temporary file is left. A single render
    // the same.
    TEST_F (BatchSurroundings, AFileSizeLimitFailsOnlyTheJobThatPassesIt)
    {
        ASSERT_TRUE (scratch.file (manifestName).replaceWithText ("input,output,tail\nphrase.mid,a.wav,0\n"
                                                                  "demo,long.wav,20\nphrase.mid,b.wav,0\n"));
        ToolChild limited;
        limited.fileSizeLimit = 2 * 1024 * 1024; // the phrase takes 0.2 MB, the long job 9 MB

        const ToolResult batch = runToolAs (limited, { "batch", scratch.path (manifestName), out(), "--jobs", "2" });
        EXPECT_EQ (batch.exitCode, exits::jobsFailed) << batch.err;
        EXPECT_EQ (batch.out, "3 jobs: 2 done, 0 skipped, 1 failed\n");
        EXPECT_NE (batch.err.find ("row 3: cannot write"), std::string::npos) << batch.err;
        EXPECT_NE (batch.err.find ("file too large"), std::string::npos) << batch.err;
        EXPECT_EQ (outputs(), (std::vector<std::string> { "a.wav", "b.wav" }));
        EXPECT_EQ (hiddenOutputs(), std::vector<std::string> {});

        const ToolResult single = runToolAs (limited, { "--demo", "--tail", "20", out ("single.wav") });
        EXPECT_EQ (single.exitCode, exits::unwritableOutput);
        EXPECT_NE (single.err.find ("file too large"), std::string::npos) << single.err;
        EXPECT_FALSE (juce::File (out ("single.wav")).exists());
        EXPECT_EQ (hiddenOutputs(), std::vector<std::string> {});
    }

    // Folders that cannot be made or reached are told with the system's reason, not as missing.
    TEST_F (BatchSurroundings, AFolderThatCannotBeMadeIsToldWithItsReason)
    {
        // Root may write anywhere: the tool runs as nobody.
        ToolChild child;
        if (::geteuid() == 0)
            child.wrapper = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };

        const std::string locked = scratch.path ("locked");
        ASSERT_TRUE (juce::File (locked + "/hidden").createDirectory());
        ASSERT_TRUE (juce::File (out ("shut")).createDirectory());
        ASSERT_EQ (::chmod (out().c_str(), 0777), 0);
        ASSERT_EQ (::chmod (locked.c_str(), 0), 0);
        ASSERT_EQ (::chmod (out ("shut").c_str(), 0), 0);
        ASSERT_TRUE (scratch.file (manifestName).replaceWithText ("input,output,tail\nphrase.mid,shut/new/a.wav,0\nphrase.mid,b.wav,0\n"));

        const ToolResult folder = runToolAs (child, { "batch", scratch.path (manifestName), locked + "/new" });
        const ToolResult row = runToolAs (child, { "batch", scratch.path (manifestName), out() });
        const ToolResult single = runToolAs (child, { "--demo", "--tail", "0", locked + "/hidden/x.wav" });
        ::chmod (locked.c_str(), 0700);
        ::chmod (out ("shut").c_str(), 0700);

        EXPECT_EQ (folder.exitCode, exits::unwritableOutput) << folder.err;
        EXPECT_NE (folder.err.find ("cannot make the folder '" + locked + "/new': permission denied"), std::string::npos) << folder.err;

        EXPECT_EQ (row.exitCode, exits::jobsFailed) << row.err;
        EXPECT_NE (row.err.find ("row 2: cannot make the folder '" + out ("shut/new") + "': permission denied"), std::string::npos)
            << row.err;
        EXPECT_EQ (outputs(), std::vector<std::string> { "b.wav" });

        EXPECT_EQ (single.exitCode, exits::unwritableOutput);
        EXPECT_NE (single.err.find ("cannot write '" + locked + "/hidden/x.wav': permission denied"), std::string::npos) << single.err;
    }
}
