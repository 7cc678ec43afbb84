#pragma once

// dorva.render_many, dorva.render_stream and dorva.render_job: many renders on several
// threads at once (a RenderPool), each job with an instrument of its own, or one job on the
// calling thread, as a cluster's worker runs it.

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace dorva::python
{
    class RenderPool;
    struct PreparedRender;

    // A job is a dict: "instrument" (an Instrument whose rate, block and state it starts from)
    // or "rate" and "block"; then "state", "program" and "params" in that order; then what
    // render() takes: "midi", "notes" or "demo", and "tail", "cc", "max_length", "automation",
    // "events", "duration", "frames".
    PreparedRender prepareJob (const pybind11::handle& job);

    // The workers a call runs on: None, the CPUs the process may run on (its affinity).
    std::size_t workerCount (const pybind11::handle& workers);

    // Every job read and checked first, then rendered; the arrays in job order. progress, when
    // not None, is called as progress(done, total) on the calling thread each time a job is done.
    pybind11::list renderMany (const pybind11::object& jobs, const pybind11::object& workers, const pybind11::object& progress);

    // One job on the calling thread; check as SignalWatch takes it.
    pybind11::object renderJob (const pybind11::object& job, const pybind11::object& check);

    // The iterator render_stream returns: jobs read from any iterable as the workers need
    // them, the results given in job order (or as (index, array) in the order they finish),
    // never more than a few per worker held at once.
    class RenderStream
    {
    public:
        RenderStream (const pybind11::object& jobs, const pybind11::object& workers, bool ordered);
        ~RenderStream();

        pybind11::object next();

        // Stops the renders under way and joins the workers; the stream then ends.
        void close();

    private:
        pybind11::object jobs; // an iterator
        bool ordered;
        std::size_t window;
        std::size_t workers;
        std::unique_ptr<RenderPool> pool;
        std::size_t added = 0;
        std::size_t given = 0;
        bool exhausted = false;

        void fill();
    };
}
