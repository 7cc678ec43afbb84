#pragma once

// Which share of a manifest's jobs one batch renders, so that a job-array scheduler can split
// a manifest over machines with no coordination: the jobs are numbered from 0 down the
// manifest (a row with a range of programs counting one job per program, a bad row one job),
// and job k belongs to shard k mod count. The shards 0 to count - 1 together take every job
// exactly once.

#include <cstddef>

namespace dorva
{
    struct Shard
    {
        int index = 0;
        int count = 1;

        bool takes (std::size_t job) const noexcept
        {
            return job % static_cast<std::size_t> (count) == static_cast<std::size_t> (index);
        }
    };
}
