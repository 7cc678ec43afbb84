#pragma once

// The modulation matrix: the 64 depths of a frame and the eight destination sums, each
// accumulated over the sources in source order.

#include "Patch.h"

#include <array>
#include <cstdint>

namespace dorva
{
    using ModValues = std::array<double, matrixSide>; // indexed by source or by destination

    struct ModDepths
    {
        // The cells whose depth is not 0, in source order, then destination order; the others
        // would add nothing. A matrix with many cells is summed row by row instead.
        struct Cell
        {
            std::uint8_t source;
            std::uint8_t destination;
            double depth;
        };

        static constexpr int sparseLimit = 12;

        std::array<ModValues, matrixSide> rows; // rows[source][destination], kept when there are many cells
        std::array<Cell, matrixCellCount> cells;
        int cellCount;
        std::array<bool, matrixSide> rowActive; // whether a row has any depth

        // Takes the depths of a patch in place.
        void update (const Patch& p) noexcept;
    };

    ModValues matrixSums (const ModDepths& depths, const ModValues& sources) noexcept;
}
