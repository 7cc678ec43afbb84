/*
 * Converts the tuning, shape and pulse knobs into the settings Oscillators::render uses.
 */
#include "Oscillators.h"

#include "Pitch.h"

#include <cmath>

namespace dorva
{
    double fineSemitones (double fine) noexcept
    {
        return (fine - 0.5) * fineRange;
    }

    double oscillatorRatio (float interval, float fine) noexcept
    {
        // Semitones are summed before the power of two: interval 0 with FINE at 1 gives 0.4
        // semitones, a ratio of about 1.0234.
        return std::exp2 ((static_cast<double> (intervalSemitones (interval)) + fineSemitones (fine)) / semitonesPerOctave);
    }

    double pulseWidth (double pulse) noexcept
    {
        // A knob from 0 to 1 gives 0.23 to 0.77, with 0.5 a square.
        return pulseWidthFloor + pulseWidthRange * pulse;
    }

    OscillatorSettings OscillatorSettings::fromPatch (const Patch& p) noexcept
    {
        return { oscillatorRatio (p[knob::interval], p[knob::fine]), p[knob::shapeB], pulseWidth (p[knob::pulse]),
                 p[knob::sub] < 0.0f || p[knob::sub] > 0.0f };
    }
}
