#pragma once

// The face's sections as hosts group the parameters: the eight knob panels and the matrix rows,
// with their titles in either language, from the face's own texts.

#include "Language.h"

#include <juce_core/juce_core.h>

namespace dorva::sections
{
    // 8 panels of knobs, then one section a matrix row.
    int sectionCount() noexcept;

    // The section parameter index sits in.
    int sectionOf (int index) noexcept;

    // A section's title: "01 GENERATOR" for a panel, "KOPPLING/LFO A" for the matrix row LFO A.
    juce::String sectionPath (int section, Language language);
}
