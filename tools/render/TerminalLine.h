#pragma once

// One line of progress on standard error when it is a terminal, rewritten in place. It is
// drawn only once the work has taken a moment already, and then at most ten times a second.

#include <string>

namespace dorva
{
    class TerminalLine
    {
    public:
        explicit TerminalLine (bool onTerminal);
        ~TerminalLine();

        // True when a new text would be drawn now.
        bool isDue() const;

        void draw (const std::string& text);

        // Removes the line, if one was drawn.
        void clear();

        // Seconds since the line was made.
        double secondsRunning() const;

        // True when standard error is a terminal.
        static bool standardErrorIsTerminal();

    private:
        bool enabled;
        bool drawn = false;
        double started;
        double lastDrawn = 0.0;
    };
}
