#include "RenderPool.h"

#include "PythonArrays.h"

#include <pthread.h>

#include <stdexcept>

namespace py = pybind11;

namespace dorva::python
{
    RenderPool::RenderPool (std::size_t threadCount)
    {
        // Named here, before any render is handed in, so that what runs in a process can be told
        // (top -H, /proc/PID/task/*/comm).
        for (std::size_t t = 0; t < threadCount; ++t)
            pthread_setname_np (threads.emplace_back ([this] { run(); }).native_handle(), threadName);
    }

    RenderPool::~RenderPool()
    {
        stop();
    }

    void RenderPool::stop()
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            stopping = true;
        }

        work.notify_all();

        for (auto& thread : threads)
            if (thread.joinable())
                thread.join();

        threads.clear();
    }

    void RenderPool::add (std::size_t index, PreparedRender render)
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            waiting.emplace_back (index, std::move (render));
            ++added;
        }

        work.notify_one();
    }

    std::size_t RenderPool::pending() const
    {
        const std::lock_guard<std::mutex> held (lock);
        return added - taken;
    }

    void RenderPool::run()
    {
        for (;;)
        {
            std::unique_lock<std::mutex> held (lock);
            work.wait (held, [this] { return stopping.load() || ! waiting.empty(); });

            if (stopping)
                return;

            auto [index, render] = std::move (waiting.front());
            waiting.pop_front();
            held.unlock();

            Finished result;
            result.index = index;

            try
            {
                result.store = std::make_unique<SampleStore>();
                result.result = renderToMemory (render.job, render.state, render.performance, *result.store,
                                                [this] { return ! stopping.load (std::memory_order_relaxed); });
            }
            catch (const std::bad_alloc&)
            {
                result.result = { RenderFailure::outOfMemory, "not enough memory for the render" };
            }
            catch (...) // nothing is to end the interpreter from a worker thread
            {
                result.failed = true;
            }

            held.lock();
            finished.emplace (index, std::move (result));
            held.unlock();
            done.notify_all();
        }
    }

    RenderPool::Finished RenderPool::take (std::optional<std::size_t> index, SignalWatch& watch)
    {
        for (;;)
        {
            {
                const py::gil_scoped_release unlocked;
                std::unique_lock<std::mutex> held (lock);
                const auto ready = [&]
                {
                    return index.has_value() ? finished.count (*index) != 0 : ! finished.empty();
                };

                if (done.wait_for (held, SignalWatch::interval, ready))
                {
                    auto found = index.has_value() ? finished.find (*index) : finished.begin();
                    Finished result = std::move (found->second);
                    finished.erase (found);
                    ++taken;
                    return result;
                }
            }

            if (! watch.carryOnHolding())
            {
                stop();
                watch.raiseIfStopped();
            }
        }
    }

    py::array_t<float> arrayOfFinished (RenderPool::Finished& finished, const std::string& label)
    {
        if (finished.failed)
            throw std::runtime_error (label + "the render failed");

        if (finished.result.failure == RenderFailure::outOfMemory)
        {
            PyErr_SetString (PyExc_MemoryError, (label + finished.result.error).c_str());
            throw py::error_already_set();
        }

        if (! finished.result.isOk())
            throw std::runtime_error (label + finished.result.error);

        return arrayOf (*finished.store);
    }
}
