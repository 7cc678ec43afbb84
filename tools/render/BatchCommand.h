#pragma once

// The batch command: the jobs of a manifest (this shard's share of them) rendered on several
// workers at once, each job with an instrument of its own, each output the very file the
// single command writes for the same job. A bad job is told with its row and skipped; a
// summary line counts the jobs done, skipped and failed.

#include "CommandLine.h"
#include "ExitCode.h"

namespace dorva
{
    ExitCode runBatch (const BatchOptions& batch);
}
