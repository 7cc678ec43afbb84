#pragma once

// How each matrix sum reaches its destination: PITCH in octaves without a limit, CUT at 0.59
// of the cutoff range, the others added to their knob; each total is limited to its range.

#include "ModMatrix.h"
#include "Patch.h"

#include <algorithm>

namespace dorva
{
    inline constexpr double cutModulationDepth = 0.59;

    // The knob values the destinations start from.
    struct DestinationBases
    {
        double shapeA;
        double fm;
        double fold;
        double cutoff;
        double resonance;
        double feedback;

        static DestinationBases fromPatch (const Patch& p) noexcept
        {
            return { p[knob::shapeA], p[knob::fm], p[knob::fold], p[knob::cutoff], p[knob::res], p[knob::feedback] };
        }
    };

    // The modulated controls of one voice sample.
    struct Modulated
    {
        double pitch;     // octaves, added to the oscillators' pitch
        double shapeA;
        double fm;
        double fold;
        double cutoff;
        double resonance;
        double feedback;
        double pan;
    };

    inline Modulated applyModulation (const DestinationBases& bases, const ModValues& m) noexcept
    {
        const auto unit = [] (double x) { return std::min (std::max (x, 0.0), 1.0); };
        return { m[destination::pitch],
                 unit (bases.shapeA + m[destination::shape]),
                 unit (bases.fm + m[destination::fm]),
                 unit (bases.fold + m[destination::fold]),
                 unit (bases.cutoff + cutModulationDepth * m[destination::cut]),
                 unit (bases.resonance + m[destination::res]),
                 unit (bases.feedback + m[destination::fb]),
                 std::min (std::max (m[destination::pan], -1.0), 1.0) };
    }
}
