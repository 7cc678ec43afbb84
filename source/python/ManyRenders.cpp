#include "ManyRenders.h"

#include "JobFields.h"
#include "MemoryRoom.h"
#include "PythonArguments.h"
#include "PythonErrors.h"
#include "PythonInstrument.h"
#include "ReadyObject.h"
#include "RenderLimits.h"
#include "RenderPool.h"

#include <sched.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace dorva::python
{
    namespace
    {
        const std::set<std::string> jobKeys { "instrument", "rate", "block", "state", "program", "params", "midi",
                                              "notes", "demo", "tail", "cc", "max_length", "automation", "events",
                                              "duration", "frames" };

        py::object entry (const py::dict& job, const char* key)
        {
            return job.contains (key) ? py::reinterpret_borrow<py::object> (job[key]) : py::none();
        }

        std::string keyList()
        {
            std::string list;

            for (const auto& key : jobKeys)
                list += (list.empty() ? "" : ", ") + key;

            return list;
        }

        // The job's number before the message of a refusal, keeping its type.
        template <typename Error>
        [[noreturn]] void rethrowForJob (std::size_t index, const Error& error)
        {
            throw Error ("job " + std::to_string (index) + ": " + error.what());
        }

        PreparedRender prepareNumbered (const py::handle& job, std::size_t index)
        {
            try
            {
                return prepareJob (job);
            }
            catch (const py::value_error& error) { rethrowForJob (index, error); }
            catch (const py::key_error& error) { rethrowForJob (index, error); }
            catch (const py::type_error& error) { rethrowForJob (index, error); }
        }

        // The CPUs the process may run on (as taskset or a cluster's scheduler leaves them).
        int usableCpus()
        {
            cpu_set_t set;
            CPU_ZERO (&set);

            if (sched_getaffinity (0, sizeof (set), &set) == 0)
                return CPU_COUNT (&set);

            return static_cast<int> (std::thread::hardware_concurrency());
        }

        py::iterator iteratorOf (const py::object& jobs)
        {
            if (py::isinstance<py::str> (jobs) || py::isinstance<py::dict> (jobs) || ! py::hasattr (jobs, "__iter__"))
                throw py::type_error ("jobs: expected a list (or any iterable) of jobs (dicts), got " + typeName (jobs));

            return py::iter (jobs);
        }
    }

    PreparedRender prepareJob (const py::handle& given)
    {
        if (! py::isinstance<py::dict> (given))
            throw py::type_error ("a job is a dict, not " + typeName (given));

        const auto job = py::reinterpret_borrow<py::dict> (given);

        for (const auto& [key, value] : job)
            if (! py::isinstance<py::str> (key) || jobKeys.count (py::cast<std::string> (key)) == 0)
                throw py::type_error ("unknown key " + std::string (py::repr (key)) + " (a job takes " + keyList() + ")");

        const auto base = entry (job, "instrument");

        if (! base.is_none() && (job.contains ("rate") || job.contains ("block")))
            throw py::type_error ("a job with an instrument takes its rate and block");

        // Without an instrument, one at the job's rate and block (None: the default).
        auto instrument = base.is_none() ? std::make_unique<Instrument> (entry (job, "rate"), entry (job, "block"))
                                         : std::make_unique<Instrument> (readyObject<Instrument> (base, "Instrument"));

        if (job.contains ("state"))
            instrument->setState (job["state"]);

        if (job.contains ("program"))
            instrument->setProgram (job["program"]);

        if (job.contains ("params"))
            instrument->setParameters (settingsOf (job["params"], "params"));

        const auto demo = entry (job, "demo");

        if (! demo.is_none() && ! PyBool_Check (demo.ptr()))
            throw py::type_error ("demo: expected True or False, got " + typeName (demo));

        return instrument->prepare (entry (job, "midi"), entry (job, "notes"), ! demo.is_none() && demo.ptr() == Py_True,
                                    entry (job, "tail"), entry (job, "cc"), entry (job, "max_length"),
                                    { entry (job, "automation"), entry (job, "events"), entry (job, "duration"), entry (job, "frames") });
    }

    std::size_t workerCount (const py::handle& workers)
    {
        std::optional<int> chosen;

        if (! workers.is_none())
            refuseUnless (JobFields::readWorkers (numberText (workers, "workers"), chosen), "workers");

        return static_cast<std::size_t> (chosen.value_or (std::clamp (usableCpus(), 1, RenderLimits::mostWorkers)));
    }

    py::list renderMany (const py::object& jobs, const py::object& workers, const py::object& progress)
    {
        const auto threads = workerCount (workers);

        if (! progress.is_none() && ! PyCallable_Check (progress.ptr()))
            throw py::type_error ("progress: expected a function progress(done, total), got " + typeName (progress));

        std::vector<PreparedRender> prepared;

        for (const auto& job : iteratorOf (jobs))
            prepared.push_back (prepareNumbered (job, prepared.size()));

        // Every result is held until the call returns: their memory must be there together.
        std::uint64_t bytes = 0;

        for (const auto& render : prepared)
            bytes += certainBytes (render);

        requireMemory (bytes, "the samples of render_many's " + std::to_string (prepared.size()) + " jobs");

        const auto total = prepared.size();
        RenderPool pool (std::min (threads, total));

        for (std::size_t k = 0; k < total; ++k)
            pool.add (k, std::move (prepared[k]));

        prepared.clear();
        std::vector<py::object> arrays (total);
        SignalWatch watch;

        for (std::size_t done = 1; done <= total; ++done)
        {
            auto finished = pool.take (std::nullopt, watch);
            arrays[finished.index] = arrayOfFinished (finished, "job " + std::to_string (finished.index) + ": ");

            if (! progress.is_none())
                progress (done, total); // an exception it raises stops the pool as it unwinds
        }

        py::list list;

        for (auto& array : arrays)
            list.append (array);

        return list;
    }

    py::object renderJob (const py::object& job, const py::object& check)
    {
        return renderPrepared (prepareJob (job), check);
    }

    RenderStream::RenderStream (const py::object& jobList, const py::object& workerChoice, bool inOrder)
        : jobs (iteratorOf (jobList)), ordered (inOrder)
    {
        workers = workerCount (workerChoice);
        window = 2 * workers;
    }

    RenderStream::~RenderStream()
    {
        close();
    }

    void RenderStream::close()
    {
        if (pool != nullptr)
            pool->stop();

        pool.reset();
        exhausted = true;
        added = given;
    }

    void RenderStream::fill()
    {
        while (! exhausted && pool->pending() < window)
        {
            const auto job = py::reinterpret_steal<py::object> (PyIter_Next (jobs.ptr()));

            if (! job)
            {
                if (PyErr_Occurred() != nullptr)
                    throw py::error_already_set();

                exhausted = true;
                break;
            }

            auto prepared = prepareNumbered (job, added);
            requireMemory (certainBytes (prepared), "job " + std::to_string (added) + ": the samples");
            pool->add (added++, std::move (prepared));
        }
    }

    py::object RenderStream::next()
    {
        if (pool == nullptr && ! exhausted)
            pool = std::make_unique<RenderPool> (workers);

        try
        {
            if (! exhausted)
                fill();

            if (given == added)
            {
                close();
                throw py::stop_iteration();
            }

            SignalWatch watch;
            auto finished = pool->take (ordered ? std::optional (given) : std::nullopt, watch);
            ++given;
            auto array = arrayOfFinished (finished, "job " + std::to_string (finished.index) + ": ");
            return ordered ? py::object (array) : py::object (py::make_tuple (finished.index, array));
        }
        catch (const py::stop_iteration&)
        {
            throw;
        }
        catch (...)
        {
            close();
            throw;
        }
    }
}
