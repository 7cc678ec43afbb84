#include "ManyRenders.h"

#include "JobFields.h"
#include "MemoryRender.h"
#include "PythonArrays.h"
#include "PythonErrors.h"
#include "PythonInstrument.h"
#include "RenderLimits.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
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

            if (! base.is_none() && ! py::isinstance<Instrument> (base))
                throw py::type_error ("instrument: expected a dorva.Instrument");

            // Without an instrument, one at the job's rate and block (None: the default).
            auto instrument = base.is_none() ? std::make_unique<Instrument> (entry (job, "rate"), entry (job, "block"))
                                             : std::make_unique<Instrument> (py::cast<const Instrument&> (base));

            if (job.contains ("state"))
                instrument->setState (job["state"]);

            if (job.contains ("program"))
                instrument->setProgram (job["program"]);

            if (job.contains ("params"))
            {
                if (! py::isinstance<py::dict> (job["params"]))
                    throw py::type_error ("params: expected a dict {parameter: value}");

                for (const auto& [key, value] : py::reinterpret_borrow<py::dict> (job["params"]))
                    instrument->setParameter (py::reinterpret_borrow<py::object> (key), py::reinterpret_borrow<py::object> (value));
            }

            const auto demo = entry (job, "demo");
            return instrument->prepare (entry (job, "midi"), entry (job, "notes"), ! demo.is_none() && py::cast<bool> (demo),
                                        entry (job, "tail"), entry (job, "cc"), entry (job, "max_length"),
                                        { entry (job, "automation"), entry (job, "events"), entry (job, "duration"), entry (job, "frames") });
        }

        // The job's number before the message of a refusal, keeping its type.
        template <typename Error>
        [[noreturn]] void rethrowForJob (std::size_t index, const Error& error)
        {
            throw Error ("job " + std::to_string (index) + ": " + error.what());
        }

        enum class Outcome : char
        {
            done,
            outOfMemory,
            failed
        };

        std::size_t workerCount (const py::handle& workers, std::size_t jobs)
        {
            std::optional<int> chosen;

            if (! workers.is_none())
            {
                if (! isWholeNumber (workers))
                    throw py::type_error ("workers: a number of workers is an int");

                refuseUnless (JobFields::readWorkers (wholeNumberText (workers), chosen), "workers");
            }

            const int cores = std::clamp (static_cast<int> (std::thread::hardware_concurrency()), 1, RenderLimits::mostWorkers);
            return std::min (static_cast<std::size_t> (chosen.value_or (cores)), jobs);
        }
    }

    py::list renderMany (const py::object& jobs, const py::object& workers)
    {
        if (py::isinstance<py::str> (jobs) || py::isinstance<py::dict> (jobs) || ! py::hasattr (jobs, "__iter__"))
            throw py::type_error ("jobs: expected a list of jobs (dicts)");

        std::vector<PreparedRender> prepared;

        for (const auto& job : jobs)
        {
            const auto index = prepared.size();

            try
            {
                prepared.push_back (prepareJob (job));
            }
            catch (const py::value_error& error) { rethrowForJob (index, error); }
            catch (const py::key_error& error) { rethrowForJob (index, error); }
            catch (const py::type_error& error) { rethrowForJob (index, error); }
        }

        const auto threadCount = workerCount (workers, prepared.size());
        std::vector<SampleStore> stores (prepared.size());
        std::vector<Outcome> outcomes (prepared.size(), Outcome::done);

        {
            py::gil_scoped_release unlocked;
            std::atomic<std::size_t> next { 0 };
            const auto work = [&]
            {
                for (std::size_t k = next++; k < prepared.size(); k = next++)
                {
                    try
                    {
                        const auto& render = prepared[k];
                        if (! renderToMemory (render.job, render.state, render.performance, stores[k]).isOk())
                            outcomes[k] = Outcome::outOfMemory;
                    }
                    catch (const std::bad_alloc&)
                    {
                        outcomes[k] = Outcome::outOfMemory;
                    }
                    catch (...) // nothing is to end the interpreter from a worker thread
                    {
                        outcomes[k] = Outcome::failed;
                    }
                }
            };

            std::vector<std::thread> threads;

            for (std::size_t w = 1; w < threadCount; ++w)
                threads.emplace_back (work);

            work();

            for (auto& thread : threads)
                thread.join();
        }

        for (std::size_t k = 0; k < outcomes.size(); ++k)
        {
            if (outcomes[k] == Outcome::failed)
                throw std::runtime_error ("job " + std::to_string (k) + ": the render failed");

            if (outcomes[k] == Outcome::outOfMemory)
                throw std::bad_alloc();
        }

        py::list arrays;

        for (auto& store : stores)
            arrays.append (arrayOf (store));

        return arrays;
    }
}
