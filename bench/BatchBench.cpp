// The batch command as a user runs it, a child process timed from outside: 64 jobs of the
// demo phrase on 1, 2, 4, 8 and all cores (throughput, and how far it scales from one
// worker), and the peak memory of a batch for 100 and for 1,000 short jobs on one worker and
// on all cores, which must depend on the workers and not on the number of jobs.

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
    constexpr int throughputJobs = 64;
    constexpr double kibibytesPerMebibyte = 1024.0;
    const std::string tool = DORVA_RENDER_TOOL;

    int allCores()
    {
        return static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    }

    struct Run
    {
        bool ok = false;
        double seconds = 0.0;
        double peakMebibytes = 0.0;
    };

    // Runs the tool with its output discarded; times it and takes its peak resident memory.
    Run runTool (const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv { const_cast<char*> (tool.c_str()) };

        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);

        for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
            posix_spawn_file_actions_addopen (&actions, stream, "/dev/null", O_RDWR, 0);

        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn (&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);

        Run run;

        if (spawned != 0)
            return run;

        int status = 0;
        rusage usage {};

        while (wait4 (child, &status, 0, &usage) < 0)
            if (errno != EINTR)
                return run;

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        run.ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;
        run.seconds = elapsed.count();
        run.peakMebibytes = static_cast<double> (usage.ru_maxrss) / kibibytesPerMebibyte; // ru_maxrss is in KiB
        return run;
    }

    // A folder of the benchmark's own, deleted afterwards.
    struct Scratch
    {
        Scratch() { folder.createDirectory(); }
        ~Scratch() { folder.deleteRecursively(); }

        std::string path (const std::string& name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("batch-bench-" + juce::Uuid().toString());
    };

    double secondsOfAudioIn (const juce::File& folder)
    {
        juce::WavAudioFormat wav;
        double seconds = 0.0;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.wav"))
            if (const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (entry.getFile()), true));
                reader != nullptr)
                seconds += static_cast<double> (reader->lengthInSamples) / reader->sampleRate;

        return seconds;
    }

    // The benchmark's one iteration: the manifest rendered into the scratch folder.
    Run runBatch (benchmark::State& state, const Scratch& scratch, const juce::String& manifest, int workers)
    {
        scratch.folder.getChildFile ("jobs.csv").replaceWithText (manifest);
        Run run;

        for (auto _ : state)
        {
            run = runTool ({ "batch", scratch.path ("jobs.csv"), scratch.path ("out"), "--jobs", std::to_string (workers) });
            state.SetIterationTime (run.seconds);
        }

        if (! run.ok)
            state.SkipWithError ("the batch failed");

        return run;
    }

    double oneWorkerJobsPerSecond = 0.0;

    // 64 jobs of the demo phrase, each a program of its own.
    void demoJobs (benchmark::State& state)
    {
        const int workers = state.range (0) == 0 ? allCores() : static_cast<int> (state.range (0));
        Scratch scratch;
        const Run run = runBatch (state, scratch, "input,program,output\ndemo,1-" + juce::String (throughputJobs)
                                                     + ",prog-{program}.wav\n", workers);

        if (! run.ok)
            return;

        const double jobsPerSecond = throughputJobs / run.seconds;

        if (workers == 1)
            oneWorkerJobsPerSecond = jobsPerSecond;

        state.counters["workers"] = workers;
        state.counters["jobs_per_s"] = jobsPerSecond;
        state.counters["realtime_x"] = secondsOfAudioIn (scratch.folder.getChildFile ("out")) / run.seconds;
        state.counters["speedup"] = oneWorkerJobsPerSecond > 0.0 ? jobsPerSecond / oneWorkerJobsPerSecond : 0.0;
        state.counters["speedup_per_worker"] = oneWorkerJobsPerSecond > 0.0 ? jobsPerSecond / oneWorkerJobsPerSecond / workers : 0.0;
        state.counters["peak_MiB"] = run.peakMebibytes;
    }

    // range(0) short jobs (a quarter-second note, no tail) on range(1) workers (0: all cores).
    void shortJobsMemory (benchmark::State& state)
    {
        const int jobs = static_cast<int> (state.range (0));
        const int workers = state.range (1) == 0 ? allCores() : static_cast<int> (state.range (1));
        Scratch scratch;

        juce::MidiMessageSequence notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0.0);
        notes.addEvent (juce::MidiMessage::noteOff (1, 60), 240.0); // ticks: a quarter second at 120 BPM
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (notes);
        {
            juce::FileOutputStream out (scratch.folder.getChildFile ("note.mid"));
            midi.writeTo (out);
        }

        // Rows of up to 250 programs each.
        constexpr int programsPerRow = 250;
        juce::String manifest = "input,tail,program,output\n";

        for (int row = 0; row * programsPerRow < jobs; ++row)
            manifest << "note.mid,0,1-" << std::min (programsPerRow, jobs - row * programsPerRow) << ",r" << row
                     << "-{program}.wav\n";

        const Run run = runBatch (state, scratch, manifest, workers);

        if (! run.ok)
            return;

        state.counters["jobs"] = jobs;
        state.counters["workers"] = workers;
        state.counters["peak_MiB"] = run.peakMebibytes;
    }
}

// 0 stands for all cores.
BENCHMARK (demoJobs)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Arg (0)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (shortJobsMemory)
    ->Args ({ 100, 1 })
    ->Args ({ 1000, 1 })
    ->Args ({ 100, 0 })
    ->Args ({ 1000, 0 })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

BENCHMARK_MAIN();
