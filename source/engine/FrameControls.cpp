#include "FrameControls.h"

#include "EnvEnvelope.h"
#include "Glide.h"
#include "OnePole.h"
#include "Pitch.h"
#include "VoiceRate.h"

FrameControls FrameControls::fromPatch (const Patch& p, double sampleRate, double tempo) noexcept
{
    const double rate = voiceRate (sampleRate);
    return { onePoleCoefficient (glideTime (p[knob::glide]), rate),
             ampEnvelopeRates (p, rate),
             onePoleCoefficient (envTime (p[knob::envTime]), rate),
             MotionRates::fromPatch (p, rate, tempo),
             ModDepths::fromPatch (p),
             DestinationBases::fromPatch (p),
             referenceIncrement (sampleRate),
             p[knob::drift],
             OscillatorSettings::fromPatch (p),
             MixerLevels::fromPatch (p),
             CoreSettings::fromPatch (p, sampleRate, rate) };
}
