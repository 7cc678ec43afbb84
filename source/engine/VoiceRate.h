#pragma once

// The voice runs at twice the host sample rate: every host frame is made of two voice samples.

inline constexpr int voiceSamplesPerFrame = 2;

constexpr double voiceRate (double sampleRate) noexcept
{
    return voiceSamplesPerFrame * sampleRate;
}
