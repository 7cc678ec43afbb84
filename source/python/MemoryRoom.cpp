#include "MemoryRoom.h"

#include <pybind11/pybind11.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dorva::python
{
    namespace
    {
        void lower (std::optional<MemoryRoom>& room, std::uint64_t bytes, const std::string& bound)
        {
            if (! room.has_value() || bytes < room->bytes)
                room = MemoryRoom { bytes, bound };
        }

        std::uint64_t less (std::uint64_t whole, std::uint64_t used)
        {
            return whole > used ? whole - used : 0;
        }

        // The process's mapped size and data size in bytes (/proc/self/statm, in pages).
        bool mappedSizes (std::uint64_t& mapped, std::uint64_t& data)
        {
            std::ifstream statm ("/proc/self/statm");
            std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, dataPages = 0;

            if (! (statm >> size >> resident >> shared >> text >> library >> dataPages))
                return false;

            const auto page = static_cast<std::uint64_t> (sysconf (_SC_PAGESIZE));
            mapped = size * page;
            data = dataPages * page;
            return true;
        }

        void fromLimits (std::optional<MemoryRoom>& room)
        {
            std::uint64_t mapped = 0, data = 0;

            if (! mappedSizes (mapped, data))
                return;

            struct Limit
            {
                int resource;
                const char* name;
                std::uint64_t used;
            };

            for (const auto& limit : { Limit { RLIMIT_AS, "the address-space limit (RLIMIT_AS, ulimit -v)", mapped },
                                       Limit { RLIMIT_DATA, "the data limit (RLIMIT_DATA, ulimit -d)", data } })
            {
                rlimit value {};

                if (getrlimit (limit.resource, &value) == 0 && value.rlim_cur != RLIM_INFINITY)
                    lower (room, less (value.rlim_cur, limit.used), limit.name);
            }
        }

        void fromMachine (std::optional<MemoryRoom>& room)
        {
            std::ifstream meminfo ("/proc/meminfo");
            std::string key;
            std::uint64_t kib = 0;
            std::string unit;

            while (meminfo >> key >> kib >> unit)
                if (key == "MemAvailable:")
                    return lower (room, kib * 1024, "the memory available on the machine (MemAvailable)");
        }

        std::optional<std::uint64_t> numberIn (const std::string& path)
        {
            std::ifstream file (path);
            std::string text;

            if (! (file >> text) || text == "max")
                return std::nullopt;

            try
            {
                return static_cast<std::uint64_t> (std::stoull (text));
            }
            catch (const std::exception&)
            {
                return std::nullopt;
            }
        }

        // What a control group uses that it cannot give back: its use less its file cache (a
        // line of memory.stat), which the kernel reclaims before it refuses.
        std::uint64_t heldBy (const std::string& folder, const char* usage, const char* cache)
        {
            const auto used = numberIn (folder + "/" + usage).value_or (0);
            std::ifstream stat (folder + "/memory.stat");
            std::string key;
            std::uint64_t bytes = 0;

            while (stat >> key >> bytes)
                if (key == cache)
                    return less (used, bytes);

            return used;
        }

        // The limits of the process's control group and of each group above it: version 2's
        // memory.max (the line "0::/path" of /proc/self/cgroup), or version 1's
        // memory.limit_in_bytes (the line "N:memory:/path").
        void fromControlGroup (std::optional<MemoryRoom>& room)
        {
            struct Version
            {
                std::string prefix, mount;
                const char *limit, *usage, *cache;
            };
            const Version versions[] {
                { "0::", "/sys/fs/cgroup", "memory.max", "memory.current", "file" },
                { ":memory:", "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes", "total_cache" },
            };
            constexpr std::uint64_t noLimit = std::uint64_t { 1 } << 62; // version 1's "unlimited" is near 2^63

            std::ifstream groups ("/proc/self/cgroup");
            std::string line;

            while (std::getline (groups, line))
            {
                for (const auto& version : versions)
                {
                    const auto at = line.find (version.prefix);

                    if (at == std::string::npos || (version.prefix == "0::" && at != 0))
                        continue;

                    for (auto path = line.substr (at + version.prefix.size());;)
                    {
                        const auto folder = version.mount + (path == "/" ? std::string() : path);

                        if (const auto most = numberIn (folder + "/" + version.limit); most.has_value() && *most < noLimit)
                            lower (room, less (*most, heldBy (folder, version.usage, version.cache)),
                                   "the control group's memory limit (" + std::string (version.limit) + " of "
                                       + (path.empty() ? "/" : path) + ")");

                        if (path.empty() || path == "/")
                            break;

                        path = path.substr (0, path.find_last_of ('/'));
                    }
                }
            }
        }

        std::string sizeText (std::uint64_t bytes)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%.1f GB", static_cast<double> (bytes) / 1.0e9);
            return bytes < 100'000'000 ? std::to_string ((bytes + 500'000) / 1'000'000) + " MB" : text;
        }
    }

    std::optional<MemoryRoom> memoryRoom()
    {
        std::optional<MemoryRoom> room;
        fromLimits (room);
        fromMachine (room);
        fromControlGroup (room);
        return room;
    }

    void requireMemory (std::uint64_t bytes, const std::string& what)
    {
        const auto room = memoryRoom();

        if (! room.has_value() || bytes <= room->bytes)
            return;

        const auto message = what + " need at least " + sizeText (bytes) + ", more than " + room->bound
                             + " leaves (" + sizeText (room->bytes) + "): render less at a time";
        PyErr_SetString (PyExc_MemoryError, message.c_str());
        throw pybind11::error_already_set();
    }
}
