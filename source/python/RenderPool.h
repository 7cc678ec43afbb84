#pragma once

// Prepared renders on worker threads of the pool's own, which never touch Python. The thread
// that made the pool hands renders in and takes results out, holding the GIL; while it waits
// it lets the GIL go and looks for Ctrl-C (SignalWatch) every few milliseconds. A stop, or the
// pool's end, stops every render between two blocks and joins every thread.

#include "MemoryRender.h"
#include "PythonInstrument.h"
#include "SignalWatch.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dorva::python
{
    class RenderPool
    {
    public:
        // The name of its threads.
        static constexpr const char* threadName = "dorva-render";

        struct Finished
        {
            std::size_t index = 0;
            std::unique_ptr<SampleStore> store;
            RenderResult result;
            bool failed = false; // ended by an exception
        };

        explicit RenderPool (std::size_t threads);
        ~RenderPool();

        RenderPool (const RenderPool&) = delete;
        RenderPool& operator= (const RenderPool&) = delete;

        void add (std::size_t index, PreparedRender render);

        // Renders added and not taken yet.
        std::size_t pending() const;

        // With the GIL: the finished render of the index given, or else the first to finish.
        // When the watch asks to stop, stops the pool and raises its exception.
        Finished take (std::optional<std::size_t> index, SignalWatch& watch);

        // Stops every render and joins the threads; the GIL may be held (the workers never take it).
        void stop();

    private:
        mutable std::mutex lock;
        std::condition_variable work;
        std::condition_variable done;
        std::deque<std::pair<std::size_t, PreparedRender>> waiting;
        std::map<std::size_t, Finished> finished;
        std::size_t added = 0;
        std::size_t taken = 0;
        std::atomic<bool> stopping { false };
        std::vector<std::thread> threads;

        void run();
    };

    // The results' memory as numpy arrays: raises for a render that failed (label: "job 3: ").
    pybind11::array_t<float> arrayOfFinished (RenderPool::Finished& finished, const std::string& label);
}
