#pragma once

// The modulation matrix: the 64 depths of a frame and the eight destination sums, each
// accumulated over the sources in source order.

#include "Patch.h"

#include <array>

using ModValues = std::array<double, matrixSide>; // indexed by source or by destination

struct ModDepths
{
    std::array<ModValues, matrixSide> rows; // rows[source][destination]
    std::array<bool, matrixSide> rowActive; // a row with every depth at 0 adds nothing

    static ModDepths fromPatch (const Patch& p) noexcept
    {
        ModDepths depths {};
        for (int s = 0; s < matrixSide; ++s)
        {
            auto& row = depths.rows[static_cast<std::size_t> (s)];
            bool active = false;
            for (int d = 0; d < matrixSide; ++d)
            {
                const float depth = p[matrixIndex (s, d)];
                row[static_cast<std::size_t> (d)] = depth;
                active = active || depth < 0.0f || depth > 0.0f;
            }
            depths.rowActive[static_cast<std::size_t> (s)] = active;
        }
        return depths;
    }
};

inline ModValues matrixSums (const ModDepths& depths, const ModValues& sources) noexcept
{
    ModValues sums {};
    for (std::size_t s = 0; s < sums.size(); ++s)
    {
        if (! depths.rowActive[s])
            continue;
        const ModValues& row = depths.rows[s];
        const double value = sources[s];
        for (std::size_t d = 0; d < sums.size(); ++d)
            sums[d] += row[d] * value;
    }
    return sums;
}
