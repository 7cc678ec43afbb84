#pragma once

// How far a batch has come, told from any worker, and its one progress line on a terminal:
// jobs done of all, the audio rendered, how many times real time, and the time left. The
// workers' messages go through here too, so that none lands in the middle of the line.

#include "TerminalLine.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace dorva
{
    class BatchProgress
    {
    public:
        BatchProgress (std::size_t jobCount, bool onTerminal);

        // From any thread.
        void addAudio (double seconds) noexcept;
        void finishJob() noexcept;
        void tell (const std::string& message);

        // Redraws the line when it is due.
        void show();

        // Removes the line, if one was drawn.
        void clear();

        std::size_t finished() const noexcept { return jobsFinished.load(); }

    private:
        static constexpr double microsecondsPerSecond = 1.0e6;

        const std::size_t total;
        std::atomic<std::size_t> jobsFinished { 0 };
        std::atomic<std::int64_t> audioMicroseconds { 0 };
        std::mutex writing;
        TerminalLine line;
    };
}
