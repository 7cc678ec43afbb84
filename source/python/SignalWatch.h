#pragma once

// Ctrl-C while a render runs without the GIL. Python only notes a signal when it comes; its
// handler (the one that raises KeyboardInterrupt) runs when the interpreter next looks. A
// render looks between blocks: every few milliseconds it takes the GIL just long enough to
// run the pending handlers, and a check of the caller's (a cluster's cancelled task), and
// stops when one raises. The exception is kept and raised once the render has stopped.

#include <pybind11/pybind11.h>

#include <chrono>

namespace dorva::python
{
    class SignalWatch
    {
    public:
        // How often a render looks.
        static constexpr std::chrono::milliseconds interval { 20 };

        // With the GIL. check, when not None, is called each time the watch looks; an
        // exception it raises stops the render as a signal's does.
        explicit SignalWatch (pybind11::object check = pybind11::none());
        ~SignalWatch();

        SignalWatch (const SignalWatch&) = delete;
        SignalWatch& operator= (const SignalWatch&) = delete;

        // Without the GIL, between blocks: false once Python asks to stop. Takes the GIL at
        // most once an interval.
        bool carryOn();

        // With the GIL: looks now; false when Python asks to stop.
        bool carryOnHolding();

        // With the GIL: raises the exception that stopped the render, if one did.
        void raiseIfStopped();

        bool stopped() const noexcept { return caught != nullptr; }

    private:
        pybind11::object check;
        std::chrono::steady_clock::time_point next;
        PyObject* caughtType = nullptr;
        PyObject* caught = nullptr;
        PyObject* caughtTrace = nullptr;
    };
}
