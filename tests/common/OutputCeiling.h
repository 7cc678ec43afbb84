#pragma once

// The loudest the instrument's output may be: its soft saturator stays at or below 0.92 on
// either channel, whatever the patch, the notes or the host do.

namespace dorva::output
{
    inline constexpr float ceiling = 0.92f;
}
