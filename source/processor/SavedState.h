#pragma once

// The layout of the saved state: a little-endian record of 32-bit fields.
//   version 2, 400 bytes: version, program, 96 floats, english, editor width (written)
//   version 1, 392 bytes: version, program, 96 floats (still read)

namespace SavedState
{
    inline constexpr int fieldSize = 4;
    inline constexpr int currentVersion = 2;
    inline constexpr int olderVersion = 1;
    inline constexpr int valuesOffset = 2 * fieldSize;
    inline constexpr int olderSize = valuesOffset + 96 * fieldSize;
    inline constexpr int currentSize = olderSize + 2 * fieldSize;
    inline constexpr int lastOlderProgram = 7; // version 1 knew only the factory programs
}
