#pragma once

// Whether a render's array can be had at all, asked before the render starts: a render that
// would run for minutes and then find no memory is refused at once. The room is the least of
// what the system would grant the process: its address-space and data limits (RLIMIT_AS,
// RLIMIT_DATA) less what it has mapped, the memory the machine has available (MemAvailable in
// /proc/meminfo) and its control group's limit (memory.max less memory.current, its file cache
// not counted, for the group and each group above it; version 1's memory.limit_in_bytes alike).

#include <cstdint>
#include <optional>
#include <string>

namespace dorva::python
{
    struct MemoryRoom
    {
        std::uint64_t bytes = 0;
        std::string bound; // which bound it is, for the message
    };

    // The room, or nothing when no bound is known.
    std::optional<MemoryRoom> memoryRoom();

    // Raises MemoryError, saying how much is needed and which bound refuses it, when `bytes`
    // are more than the room. what says whose they are ("the render's samples").
    void requireMemory (std::uint64_t bytes, const std::string& what);
}
