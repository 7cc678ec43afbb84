#include "SignalWatch.h"

namespace py = pybind11;

namespace dorva::python
{
    SignalWatch::SignalWatch (py::object checkToCall)
        : check (std::move (checkToCall)), next (std::chrono::steady_clock::now() + interval)
    {
    }

    SignalWatch::~SignalWatch()
    {
        Py_XDECREF (caughtType);
        Py_XDECREF (caught);
        Py_XDECREF (caughtTrace);
    }

    bool SignalWatch::carryOn()
    {
        if (stopped())
            return false;

        const auto now = std::chrono::steady_clock::now();

        if (now < next)
            return true;

        next = now + interval;
        const py::gil_scoped_acquire locked;
        return carryOnHolding();
    }

    bool SignalWatch::carryOnHolding()
    {
        if (stopped())
            return false;

        bool raised = PyErr_CheckSignals() != 0;

        if (! raised && ! check.is_none())
        {
            const auto result = py::reinterpret_steal<py::object> (PyObject_CallNoArgs (check.ptr()));
            raised = ! result;
        }

        if (! raised)
            return true;

        PyErr_Fetch (&caughtType, &caught, &caughtTrace);
        PyErr_NormalizeException (&caughtType, &caught, &caughtTrace);
        return false;
    }

    void SignalWatch::raiseIfStopped()
    {
        if (! stopped())
            return;

        PyErr_Restore (caughtType, caught, caughtTrace);
        caughtType = caught = caughtTrace = nullptr;
        throw py::error_already_set();
    }
}
