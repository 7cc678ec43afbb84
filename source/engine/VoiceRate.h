#pragma once

namespace dorva
{
    // The voice runs at twice the host sample rate: every host frame is made of two voice samples.

    inline constexpr int voiceSamplesPerFrame = 2;

    // The highest host rate the engine is made for; at higher rates the echo line stays the
    // length it has at this one.
    inline constexpr double highestSampleRate = 1536000.0;

    constexpr double voiceRate (double sampleRate) noexcept
    {
        return voiceSamplesPerFrame * sampleRate;
    }
}
