/*
 * Turns the knob values, host rate and tempo into the constants one frame of the voice runs on,
 * handing each group of knobs to the code that defines its curve.
 */
#include "FrameControls.h"

#include "EnvEnvelope.h"
#include "Glide.h"
#include "OnePole.h"
#include "Pitch.h"
#include "VoiceRate.h"

namespace dorva
{
    void FrameControls::update (const Patch& p, double sampleRate, double tempo) noexcept
    {
        const double rate = voiceRate (sampleRate);
        glideCoefficient = onePoleCoefficient (glideTime (p[knob::glide]), rate);
        ampEnvelope = ampEnvelopeRates (p, rate);
        envCoefficient = onePoleCoefficient (envTime (p[knob::envTime]), rate);
        motion = MotionRates::fromPatch (p, rate, tempo);
        depths.update (p);
        bases = DestinationBases::fromPatch (p);
        // Takes the host rate, not the doubled one: referenceIncrement already halves 440 Hz, so
        // passing rate here would sound an octave low.
        referenceStep = referenceIncrement (sampleRate);
        drift = p[knob::drift];
        oscillators = OscillatorSettings::fromPatch (p);
        mixer = MixerLevels::fromPatch (p);
        core = CoreSettings::fromPatch (p, sampleRate, rate);
    }
}
