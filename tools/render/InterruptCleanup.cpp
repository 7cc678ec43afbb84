#include "InterruptCleanup.h"

#include "OutputFile.h"
#include "RenderLimits.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace dorva
{
    namespace
    {
        // One file per worker, and one for a single render.
        constexpr int slotCount = RenderLimits::mostWorkers + 1;

        // The handler may only touch plain memory and lock-free atomics, and call
        // async-signal-safe functions. A slot is taken, then its path written, then marked
        // ready; the handler deletes only the paths of ready slots.
        struct Slot
        {
            std::atomic<bool> taken { false };
            std::atomic<bool> ready { false };
            char path[PATH_MAX] = {};
        };

        static_assert (std::atomic<bool>::is_always_lock_free);

        std::array<Slot, slotCount> slots;

        // The signals whose default action ends the process: the requests to stop, then the
        // crashes. Their real-time kin are added as installed.
        constexpr std::array stopSignals { SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
                                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR };
        constexpr std::array crashSignals { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS };

        // A broken pipe or a file too large, met by a write of this process: the kernel sends
        // these as from the process itself. The write then fails with EPIPE or EFBIG.
        bool isOwnWriteFailure (int signal, const siginfo_t* info)
        {
            return (signal == SIGPIPE || signal == SIGXFSZ) && info != nullptr && info->si_code == SI_USER
                   && info->si_pid == ::getpid();
        }

        void deleteAndStop (int signal, siginfo_t* info, void*)
        {
            if (isOwnWriteFailure (signal, info))
                return;

            // The temporary files being made at this moment are waited for, and no more are made.
            holdTemporaryFiles();

            for (auto& s : slots)
                if (s.ready.load())
                    ::unlink (s.path);

            // Ends the tool the way the signal would have: with the default action.
            std::signal (signal, SIG_DFL);
            std::raise (signal);
        }

        void handle (int signal)
        {
            struct sigaction action {};
            action.sa_sigaction = deleteAndStop;
            action.sa_flags = SA_SIGINFO;
            sigemptyset (&action.sa_mask);
            sigaction (signal, &action, nullptr);
        }
    }

    void installInterruptCleanup()
    {
        for (const int signal : stopSignals)
            handle (signal);

        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            handle (signal);

        for (const int signal : crashSignals)
            handle (signal);
    }

    InterruptCleanup::InterruptCleanup (const std::string& path)
    {
        if (path.size() >= PATH_MAX)
            return;

        for (int i = 0; i < slotCount; ++i)
        {
            auto& s = slots[static_cast<std::size_t> (i)];

            if (! s.taken.exchange (true))
            {
                std::memcpy (s.path, path.c_str(), path.size() + 1);
                s.ready.store (true);
                slot = i;
                return;
            }
        }
    }

    InterruptCleanup::~InterruptCleanup()
    {
        if (slot >= 0)
        {
            auto& s = slots[static_cast<std::size_t> (slot)];
            s.ready.store (false);
            s.taken.store (false);
        }
    }

    TemporaryFileWatch deleteOnInterrupt()
    {
        return [] (const juce::File& temporary) { return std::make_shared<InterruptCleanup> (temporary.getFullPathName().toStdString()); };
    }
}
