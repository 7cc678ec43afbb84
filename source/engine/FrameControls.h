#pragma once

// Everything the voice takes from the working values, the rate and the tempo, for a frame:
// both voice samples of a frame see the same controls, worked out once for it (and kept while
// nothing they depend on changes).

#include "AmpEnvelope.h"
#include "CoreFilter.h"
#include "Mixer.h"
#include "ModDestinations.h"
#include "ModMatrix.h"
#include "MotionSources.h"
#include "Oscillators.h"
#include "Patch.h"

namespace dorva
{
    struct FrameControls
    {
        double glideCoefficient;
        AmpEnvelopeRates ampEnvelope;
        double envCoefficient;
        MotionRates motion;
        ModDepths depths;
        DestinationBases bases;
        double referenceStep;
        double drift;
        OscillatorSettings oscillators;
        MixerLevels mixer;
        CoreSettings core;

        // Works the controls out in place from the working values, the host rate and the tempo.
        void update (const Patch& p, double sampleRate, double tempo) noexcept;
    };
}
