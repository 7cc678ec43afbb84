#pragma once

// The instance's undo and redo: one step for each edit the musician makes on the face (a whole
// drag, a click, a right-click, a program or preset chosen, MUTATE, RESET, a typed value), kept
// as the sound before and after it. Undoing a step puts back, of the 96 values, only those the
// step changed, so that what a learned controller or the host's automation moved since stays.
// The most recent 128 steps are kept; a new step after an undo drops the steps to redo. Used on
// the message thread only.

#include "Patch.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace dorva
{
    class EditHistory
    {
    public:
        static constexpr std::size_t capacity = 128;

        // What a step changes besides the values: the program and user preset the face names,
        // and the values they stand for (the changed-sound mark's reference).
        struct Sound
        {
            Patch values;
            int program = 0;
            std::string preset;
            Patch reference;

            bool operator== (const Sound& other) const = default;
        };

        struct Step
        {
            Sound before, after;
        };

        // Steps nest: only the outermost begin and end make one.
        void begin (const Sound& now);
        // The step is kept when it changed something.
        void end (const Sound& now);
        bool isOpen() const noexcept { return depth > 0; }

        bool canUndo() const noexcept { return done > 0; }
        bool canRedo() const noexcept { return done < steps.size(); }

        // The step to take back (apply its `before`), or forward again (its `after`).
        std::optional<Step> undo();
        std::optional<Step> redo();

        void clear() noexcept;

    private:
        std::deque<Step> steps;
        std::size_t done = 0; // steps[0, done) are done, the rest undone
        int depth = 0;
        Sound opened;
    };
}
