#include "EditHistory.h"

namespace dorva
{
    void EditHistory::begin (const Sound& now)
    {
        if (depth++ == 0)
            opened = now;
    }

    void EditHistory::end (const Sound& now)
    {
        if (depth == 0 || --depth > 0 || now == opened)
            return;

        steps.erase (steps.begin() + static_cast<std::ptrdiff_t> (done), steps.end());
        steps.push_back ({ opened, now });

        if (steps.size() > capacity)
            steps.pop_front();

        done = steps.size();
    }

    std::optional<EditHistory::Step> EditHistory::undo()
    {
        if (! canUndo() || isOpen())
            return std::nullopt;

        return steps[--done];
    }

    std::optional<EditHistory::Step> EditHistory::redo()
    {
        if (! canRedo() || isOpen())
            return std::nullopt;

        return steps[done++];
    }

    void EditHistory::clear() noexcept
    {
        steps.clear();
        done = 0;
    }
}
