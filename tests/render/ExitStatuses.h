#pragma once

// The tool's exit statuses that the tests expect, as its usage text lists them.

namespace dorva::exits
{
    inline constexpr int usage = 2;
    inline constexpr int unreadableInput = 3;
    inline constexpr int unwritableOutput = 4;
    inline constexpr int jobsFailed = 5;
}
