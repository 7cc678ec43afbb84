#include "Window.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

using namespace dorva;

// What an open editor costs the process while it sits on the screen: the real Window as a
// top-level window on the display, the message loop running for a few seconds per case, and
// the process's CPU time per second of wall time from its own getrusage figures. A second
// thread plays the host's audio thread, 512-frame blocks at 48 kHz; all the CPU time it takes
// is taken out, so the figure is what the editor and the message loop cost.
// Run it on a virtual display large enough for the widest window, pinned to one core:
//   xvfb-run -a -s "-screen 0 2400x1600x24" taskset -c 3 build/bench/window_bench

// JUCE's own step of the message loop, declared by JUCE's platform code.
namespace juce::detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double settleSeconds = 1.0;
    constexpr double measuredSeconds = 4.0;

    enum class Activity { idle, heldNote, oneAutomated, allAutomated };
    enum class Face { editor, emptyWindow };

    double threadSeconds() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
    }

    double processSeconds() noexcept
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_usec) * 1e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    // Blocks in real time, as a host's audio thread runs them; the host's automation writes
    // the chosen parameters before each block.
    class AudioThread
    {
    public:
        AudioThread (Reactor& r, Activity a) : reactor (r), activity (a), thread ([this] { run(); }) {}

        ~AudioThread()
        {
            running.store (false);
            thread.join();
        }

        // The thread's whole CPU time so far, as of its last block.
        double renderingSeconds() const noexcept { return rendering.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();
            int block = 0;

            if (activity == Activity::heldNote)
                midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.8f), 0);

            while (running.load())
            {
                const float wave = 0.5f + 0.45f * std::sin (0.05f * static_cast<float> (block++));

                if (activity == Activity::oneAutomated)
                    reactor.parameter (12).setValueNotifyingHost (wave);
                else if (activity == Activity::allAutomated)
                    for (int i = 0; i < parameterCount; ++i)
                        reactor.parameter (i).setValueNotifyingHost (wave);

                buffer.clear();
                reactor.processBlock (buffer, midi);
                midi.clear();
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
                rendering.store (threadSeconds());
            }
        }

        Reactor& reactor;
        const Activity activity;
        std::atomic<bool> running { true };
        std::atomic<double> rendering { 0.0 };
        std::thread thread;
    };

    void runMessagesFor (double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);

        // Blocks until a message comes; the panel's timer brings one at least every frame.
        while (std::chrono::steady_clock::now() < until)
            juce::detail::dispatchNextMessageOnSystemQueue (false);
    }

    // The editor, or for comparison an empty component of the same size: what JUCE's window and
    // message loop cost by themselves.
    void openWindow (benchmark::State& state, Activity activity, Face face = Face::editor)
    {
        const int width = static_cast<int> (state.range (0));
        Reactor reactor;
        reactor.loadProgram (3);
        reactor.prepareToPlay (sampleRate, blockSize);
        reactor.editorWidth.store (width);

        dorva::Window dorvaWindow (reactor);
        juce::Component empty;
        empty.setSize (dorvaWindow.getWidth(), dorvaWindow.getHeight());
        juce::Component& window = face == Face::editor ? static_cast<juce::Component&> (dorvaWindow) : empty;
        window.setTopLeftPosition (0, 0);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible (true);

        AudioThread audio (reactor, activity);
        runMessagesFor (settleSeconds);

        for (auto _ : state)
        {
            const double cpuBefore = processSeconds(), renderingBefore = audio.renderingSeconds();
            const auto wallBefore = std::chrono::steady_clock::now();
            runMessagesFor (measuredSeconds);
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
            const double editor = processSeconds() - cpuBefore - (audio.renderingSeconds() - renderingBefore);

            state.counters["core_percent"] = 100.0 * editor / wall.count();
            state.SetIterationTime (wall.count());
        }

        window.removeFromDesktop();
    }
}

BENCHMARK_CAPTURE (openWindow, emptyWindow, Activity::idle, Face::emptyWindow)->ArgName ("width")->Arg (1060)->Arg (2120)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (openWindow, idle, Activity::idle)->ArgName ("width")->Arg (1060)->Arg (2120)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (openWindow, heldNote, Activity::heldNote)->ArgName ("width")->Arg (1060)->Arg (2120)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (openWindow, oneAutomated, Activity::oneAutomated)->ArgName ("width")->Arg (1060)->Arg (2120)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (openWindow, allAutomated, Activity::allAutomated)->ArgName ("width")->Arg (1060)->Arg (2120)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
