/*
 * Gathers the depths that are not 0 when the frame's controls are worked out, then adds source
 * times depth into the destinations for each voice sample. The number of cells found picks the
 * path: a short list is walked cell by cell, a long one is replaced by whole rows. Both paths take
 * the sources in the same order, so a destination's additions happen in the same sequence either
 * way.
 */
#include "ModMatrix.h"

namespace dorva
{
    void ModDepths::update (const Patch& p) noexcept
    {
        cellCount = 0;
        rowActive.fill (false);
        for (int s = 0; s < matrixSide; ++s)
        {
            for (int d = 0; d < matrixSide; ++d)
            {
                const float depth = p[matrixIndex (s, d)];
                if (depth < 0.0f || depth > 0.0f)
                {
                    cells[static_cast<std::size_t> (cellCount++)] = { static_cast<std::uint8_t> (s), static_cast<std::uint8_t> (d), depth };
                    rowActive[static_cast<std::size_t> (s)] = true;
                }
            }
        }

        // The rows are filled only above the limit and otherwise keep whatever they held before,
        // so matrixSums must choose by the same test: 12 cells read the list, 13 read the rows.
        if (cellCount > sparseLimit)
            for (int s = 0; s < matrixSide; ++s)
                for (int d = 0; d < matrixSide; ++d)
                    rows[static_cast<std::size_t> (s)][static_cast<std::size_t> (d)] = p[matrixIndex (s, d)];
    }

    namespace
    {
        ModValues sparseSums (const ModDepths& depths, const ModValues& sources) noexcept
        {
            ModValues sums {};
            for (int i = 0; i < depths.cellCount; ++i)
            {
                const ModDepths::Cell& cell = depths.cells[static_cast<std::size_t> (i)];
                sums[cell.destination] += cell.depth * sources[cell.source];
            }
            return sums;
        }

        ModValues denseSums (const ModDepths& depths, const ModValues& sources) noexcept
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
    }

    ModValues matrixSums (const ModDepths& depths, const ModValues& sources) noexcept
    {
        return depths.cellCount <= ModDepths::sparseLimit ? sparseSums (depths, sources) : denseSums (depths, sources);
    }
}
