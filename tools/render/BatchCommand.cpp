#include "BatchCommand.h"

#include "BatchProgress.h"
#include "FileRender.h"
#include "InputFile.h"
#include "InterruptCleanup.h"
#include "Manifest.h"
#include "OutputFile.h"
#include "RenderLimits.h"
#include "ToolOutput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace dorva
{
    namespace
    {
        constexpr auto redrawInterval = std::chrono::milliseconds (100);

        struct Counts
        {
            std::atomic<std::uint64_t> done { 0 };
            std::atomic<std::uint64_t> skipped { 0 };
            std::atomic<std::uint64_t> failed { 0 };
        };

        std::string rowText (const ManifestJob& job)
        {
            return "row " + std::to_string (job.row) + ": ";
        }

        // An output may be in folders of its own below the output folder, made when needed
        // one by one, as the system walks the path. Returns why a folder cannot be made,
        // naming it, or "".
        std::string makeFoldersFor (const std::string& output)
        {
            for (auto slash = output.find ('/', 1); slash != std::string::npos; slash = output.find ('/', slash + 1))
            {
                const auto folder = output.substr (0, slash);

                if (::mkdir (folder.c_str(), 0777) == 0 || errno == EEXIST)
                    continue;

                // A part that is there but no folder is told as the output is opened.
                if (errno == ENOTDIR)
                    return {};

                return "cannot make the folder " + quotedPath (folder) + ": " + systemError (errno);
            }

            return {};
        }

        // The jobs of this shard: job k is the shard's when k mod count is its index.
        struct ShareOfJobs
        {
            const Manifest& manifest;
            Shard shard;

            std::uint64_t size() const noexcept { return shard.shareOf (manifest.jobCount()); }

            ManifestJob job (std::uint64_t n) const { return manifest.job (shard.job (n)); }
        };

        // The workers take the jobs one after another from a shared counter, each made from
        // its row when it is taken.
        class Workers
        {
        public:
            Workers (const ShareOfJobs& jobsToRender, const BatchOptions& batch, BatchProgress& progressLine, Counts& jobCounts)
                : share (jobsToRender), skipExisting (batch.skipExisting), manifestPath (batch.manifestPath), progress (progressLine),
                  counts (jobCounts)
            {
            }

            void run (std::size_t workerCount)
            {
                std::vector<std::thread> threads;

                for (std::size_t w = 0; w < workerCount; ++w)
                    threads.emplace_back ([this] { work(); });

                {
                    std::unique_lock lock (mutex);

                    while (finishedWorkers < workerCount)
                    {
                        allDone.wait_for (lock, redrawInterval);
                        lock.unlock();
                        progress.show();
                        lock.lock();
                    }
                }

                for (auto& thread : threads)
                    thread.join();
            }

        private:
            const ShareOfJobs& share;
            const bool skipExisting;
            const std::string manifestPath;
            BatchProgress& progress;
            Counts& counts;
            std::atomic<std::uint64_t> next { 0 };
            std::mutex mutex;
            std::condition_variable allDone;
            std::size_t finishedWorkers = 0;
            std::set<std::string> sweptFolders; // under the mutex

            void work()
            {
                const auto total = share.size();

                for (auto n = next++; n < total; n = next++)
                    take (share.job (n));

                const std::scoped_lock lock (mutex);
                ++finishedWorkers;
                allDone.notify_one();
            }

            void take (const ManifestJob& job)
            {
                struct stat status {};

                if (! job.isValid())
                {
                    fail (job, job.error);
                }
                else if (skipExisting && ::stat (job.options.outputPath.c_str(), &status) == 0)
                {
                    ++counts.skipped;
                }
                else
                {
                    render (job);
                }

                progress.finishJob();
            }

            // Before the first job into a folder starts, the temporary files that killed runs
            // left there are swept away.
            void sweepOnce (const std::string& output)
            {
                const auto folder = folderWritten (output);
                const std::scoped_lock lock (mutex);

                if (sweptFolders.insert (folder).second)
                    sweepStaleTemporaries (folder);
            }

            void fail (const ManifestJob& job, const std::string& why)
            {
                ++counts.failed;
                progress.tell (rowText (job) + why);
            }

            void render (const ManifestJob& job)
            {
                const auto& options = job.options;

                if (const auto why = whyOutputReplacesInput (options.outputPath, { { manifestPath, "the manifest" } }))
                    return fail (job, *why);

                if (const auto why = makeFoldersFor (options.outputPath); ! why.empty())
                    return fail (job, why);

                sweepOnce (options.outputPath);
                std::int64_t reported = 0;

                const auto result = renderToFile (
                    options,
                    [&] (std::int64_t rendered, std::optional<std::int64_t>)
                    {
                        progress.addAudio (static_cast<double> (rendered - reported) / options.sampleRate);
                        reported = rendered;
                    },
                    deleteOnInterrupt());

                if (result.isOk())
                {
                    ++counts.done;
                }
                else
                {
                    ++counts.failed;
                    progress.tell (rowText (job) + result.error);
                }
            }
        };

        // As many as the CPUs this process may run on (as nproc counts them), which under a
        // scheduler, a container or taskset may be fewer than the machine has.
        int usableCpus()
        {
            cpu_set_t cpus;
            CPU_ZERO (&cpus);

            if (::sched_getaffinity (0, sizeof (cpus), &cpus) == 0)
                return CPU_COUNT (&cpus);

            return static_cast<int> (std::thread::hardware_concurrency());
        }

        std::size_t workersFor (const BatchOptions& batch, std::uint64_t jobCount)
        {
            const auto cpus = std::clamp (usableCpus(), 1, RenderLimits::mostWorkers);
            const auto wanted = static_cast<std::uint64_t> (batch.workers.value_or (cpus));
            return static_cast<std::size_t> (std::min (wanted, jobCount));
        }

        std::string summary (std::uint64_t jobs, const Counts& counts)
        {
            return std::to_string (jobs) + (jobs == 1 ? " job: " : " jobs: ") + std::to_string (counts.done.load()) + " done, "
                   + std::to_string (counts.skipped.load()) + " skipped, " + std::to_string (counts.failed.load()) + " failed";
        }
    }

    ExitCode runBatch (const BatchOptions& batch)
    {
        juce::ScopedJuceInitialiser_GUI juce;

        const std::string& outputFolder = batch.outputFolder;

        if (outputFolder.empty())
            return report (ExitCode::unwritableOutput, "cannot write into '': the name is empty");

        const Manifest manifest = readManifest (batch.manifestPath, outputFolder);

        if (! manifest.error.empty())
            return report (ExitCode::unreadableInput, manifest.error);

        struct stat status {};

        if (::stat (outputFolder.c_str(), &status) == 0 && ! S_ISDIR (status.st_mode))
            return report (ExitCode::unwritableOutput, "cannot write into " + quotedPath (outputFolder) + ": it is not a folder");

        if (const auto why = makeFoldersFor (outputFolder + "/"); ! why.empty())
            return report (ExitCode::unwritableOutput, why);

        if (::stat (outputFolder.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode))
            return report (ExitCode::unwritableOutput, "cannot make the folder " + quotedPath (outputFolder) + ": "
                                                           + (::stat (outputFolder.c_str(), &status) != 0 ? systemError (errno)
                                                                                                          : "a part of its path is not a folder"));

        const ShareOfJobs share { manifest, batch.shard };
        BatchProgress progress (share.size(), TerminalLine::standardErrorIsTerminal());
        Counts counts;

        Workers workers (share, batch, progress, counts);
        workers.run (workersFor (batch, share.size()));
        progress.clear();

        std::printf ("%s\n", summary (share.size(), counts).c_str());
        return finishStandardOutput (counts.failed.load() == 0 ? ExitCode::ok : ExitCode::jobsFailed);
    }
}
