#pragma once

// The progress of a long render, one line on a terminal, rewritten in place. It appears
// only when standard error is a terminal and the render has taken a moment already.

#include "TerminalLine.h"

#include <cstdint>
#include <optional>

namespace dorva
{
    class ProgressLine
    {
    public:
        ProgressLine (double sampleRate, bool onTerminal);

        void show (std::int64_t rendered, std::optional<std::int64_t> total);

        // Removes the line, if one was drawn.
        void clear();

        // True when standard error is a terminal.
        static bool standardErrorIsTerminal();

    private:
        double rate;
        TerminalLine line;
    };
}
