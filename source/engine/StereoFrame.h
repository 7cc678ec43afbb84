#pragma once

namespace dorva
{
    // One output frame at the host rate.
    struct StereoFrame
    {
        float left;
        float right;
    };
}
