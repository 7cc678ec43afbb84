#pragma once

namespace dorva
{
    // The editor's width in pixels, as the Reactor keeps it and the saved state carries it.
    // Free of JUCE.

    inline constexpr int minimumEditorWidth = 795;
    inline constexpr int defaultEditorWidth = 1060;
    inline constexpr int maximumEditorWidth = 2120;
}
