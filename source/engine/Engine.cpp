#include "Engine.h"

#include "AmpEnvelope.h"
#include "Amplifier.h"
#include "EnvEnvelope.h"
#include "Mixer.h"
#include "ModDestinations.h"
#include "OnePole.h"
#include "OutputStage.h"
#include "PanGains.h"
#include "ParameterSmoothing.h"
#include "Pitch.h"

#include <cmath>

namespace dorva
{
    namespace
    {
        // Below this level a new note starts at its own pitch instead of gliding.
        constexpr double silenceLevel = 0.0001;
    }

    // The reset has to come before the rest, as it also wipes the tempo, controllers and note.
    // Setting smoothed and targets alike starts without a ramp.
    void Engine::prepare (double newSampleRate, const Patch& patch)
    {
        *this = Engine {};
        sampleRate = newSampleRate;
        echo.prepare (newSampleRate);
        smoothed = patch;
        targets = patch;
    }

    void Engine::setTargets (const Patch& patch) noexcept
    {
        targets = patch;
        // Without this, smoothParameters would return early once settled and ignore the new
        // targets.
        smoothingSettled = false;
    }
    void Engine::setTempo (double bpm) noexcept { tempo = bpm; }
    void Engine::setPitchBend (double semitones) noexcept { pitchBend = semitones; }
    void Engine::setModWheel (double amount) noexcept { modWheel = amount; }

    void Engine::noteOn (int note, double noteVelocity) noexcept
    {
        // Below the threshold the pitch jumps to the note; otherwise currentNote keeps its place
        // and glides from there.
        if (ampLevel < silenceLevel)
            currentNote = note;
        targetNote = note;
        // ampLevel is not reset, so a retriggered attack rises from the present level without a
        // jump.
        envLevel = 1.0;
        velocity = noteVelocity;
        gate = true;
        attacking = true;
    }

    void Engine::gateOff() noexcept
    {
        gate = false;
    }

    void Engine::choke() noexcept
    {
        gate = false;
        chokeFade.start (sampleRate);
    }

    StereoFrame Engine::renderFrame() noexcept
    {
        // Not prepared yet: there is no echo line to index.
        if (echo.echoLine.empty())
            return { 0.0f, 0.0f };

        smoothParameters();
        const FrameControls& controls = controlCache.update (smoothed, sampleRate, tempo);

        decimator.shift();
        decimator.history[1] = renderVoice (controls);
        decimator.history[0] = renderVoice (controls);

        const StereoFrame frame = renderOutput (decimator.output());
        return chokeFade.active() ? fadeForChoke (frame) : frame;
    }

    StereoFrame Engine::fadeForChoke (StereoFrame frame) noexcept
    {
        const double gain = chokeFade.step();

        if (! chokeFade.active())
            silenceAfterChoke();

        return { static_cast<float> (frame.left * gain), static_cast<float> (frame.right * gain) };
    }

    // What rings on after a choke is gone: the echo line, the filter, the decimator's history
    // and the amplitude envelope. A note held by now attacks again from silence at its own pitch.
    void Engine::silenceAfterChoke() noexcept
    {
        echo.silence();
        core = CoreFilter {};
        decimator = Decimator {};
        ampLevel = 0.0;
        attacking = gate;
        currentNote = targetNote;
    }

    bool Engine::recoverFromNonFinite (int framesRendered) noexcept
    {
        if (echo.isFinite (framesRendered) && voiceIsFinite())
            return false;

        // Both are cleared even if just one failed, because the voice's output is written into the
        // echo.
        silenceVoice();
        echo.silence();
        return true;
    }

    // The values that carry from one voice sample to the next: one that is not a finite number
    // would stay so for good. A sum is not finite when any of its terms is not.
    bool Engine::voiceIsFinite() const noexcept
    {
        // Infinities of opposite sign add up to NaN, so they cannot hide each other, and one
        // isfinite at the end covers the lot.
        double carried = tempo + pitchBend + modWheel + velocity + targetNote + currentNote + ampLevel + envLevel
                         + oscillators.oscAPhase + oscillators.oscBPhase + oscillators.subPhase
                         + motion.lfoAPhase + motion.lfoBPhase + motion.holdValue + motion.holdSmoothed + motion.pan
                         + core.svfState1 + core.svfState2 + core.coreOutput + core.dcState;

        for (const double sample : decimator.history)
            carried += sample;

        for (int i = 0; i < parameterCount; ++i)
            carried += static_cast<double> (smoothed[i]) + static_cast<double> (targets[i]);

        return std::isfinite (carried);
    }

    // The voice as after prepare, with the gate closed and the working values at the targets;
    // the note and the controllers keep whatever of them is still a finite number.
    void Engine::silenceVoice() noexcept
    {
        const Engine initial {};
        const auto finiteOr = [] (double value, double otherwise) { return std::isfinite (value) ? value : otherwise; };

        tempo = finiteOr (tempo, initial.tempo);
        pitchBend = finiteOr (pitchBend, initial.pitchBend);
        modWheel = finiteOr (modWheel, initial.modWheel);
        velocity = finiteOr (velocity, initial.velocity);
        targetNote = finiteOr (targetNote, initial.targetNote);
        currentNote = targetNote;
        ampLevel = initial.ampLevel;
        envLevel = initial.envLevel;
        gate = false;
        attacking = false;

        oscillators = initial.oscillators;
        motion = initial.motion;
        core = initial.core;
        decimator = initial.decimator;

        for (int i = 0; i < parameterCount; ++i)
            if (! std::isfinite (targets[i]))
                targets[i] = 0.0f;
        smoothed = targets;

        smoothingSettled = false;
        // The cached controls may derive from the values just replaced.
        controlCache.invalidate();
    }

    void Engine::smoothParameters() noexcept
    {
        if (smoothingSettled)
            return;
        // A true result is read as still moving, so the next frame smooths again; the cache is
        // dropped because smoothed may have changed.
        smoothingSettled = ! smoothTowards (smoothed, targets, smoothingCoefficient (sampleRate));
        controlCache.invalidate();
    }

    // Leaves out smoothing, decimator and output stage; dropping the cache makes the controls
    // follow the present smoothed values.
    double Engine::renderVoiceSample() noexcept
    {
        controlCache.invalidate();
        return renderVoice (controlCache.update (smoothed, sampleRate, tempo));
    }

    // Glide and envelopes, motion and matrix, oscillators, mixer, then core and amplifier.
    double Engine::renderVoice (const FrameControls& c) noexcept
    {
        currentNote = onePoleStep (currentNote, targetNote, c.glideCoefficient);
        stepAmpEnvelope (ampLevel, attacking, gate, c.ampEnvelope);
        envLevel = stepEnvEnvelope (envLevel, c.envCoefficient);

        motion.advance (c.motion, random);
        // Has to run before applyModulation, which reads motion.sums; the pan follows last because
        // it needs the modulated m.pan.
        motion.modulate (c.motion, c.depths, envLevel, velocity, modWheel);
        const Modulated m = applyModulation (c.bases, motion.sums);
        motion.followPan (m.pan, c.motion.panCoefficient);

        const double semis = pitchSemitones (currentNote, pitchBend, m.pitch, c.drift, motion.holdSmoothed);
        const OscillatorOutputs waves = oscillators.render (baseIncrement (semis, c.referenceStep), c.oscillators, m.shapeA, m.fm);
        const double noise = random.nextBipolar();

        const double mix = mixSources (c.mixer, waves, noise);

        // Takes currentNote rather than semis, so bend and pitch modulation leave the filter's key
        // tracking alone.
        const double shaped = core.process (mix, c.core, m.fold, m.feedback, m.cutoff, m.resonance, currentNote);
        // The level is applied after the saturators, so the envelope does not change how hard they
        // are driven. Velocity 0.5 gives 0.36 + 0.64 * 0.5 = 0.68.
        return velocityGain (velocity) * ampLevel * shaped;
    }

    // Echo, pan and output level: the decimated sample becomes the stereo frame.
    StereoFrame Engine::renderOutput (double y) noexcept
    {
        const EchoSettings settings = EchoSettings::fromPatch (smoothed, sampleRate);
        const EchoFrame delayed = echo.read (settings);

        const PanGains gains = panGains (settings.width, motion.pan);
        const double dryLeft = gains.left * y;
        const double dryRight = gains.right * y;

        // The read comes first, since the delayed frame goes back in with the new one as feedback.
        echo.write (delayed, dryLeft, dryRight, settings.feedback);

        const OutputLevels levels = OutputLevels::fromPatch (smoothed);
        return { outputSample (levels, dryLeft, delayed.left), outputSample (levels, dryRight, delayed.right) };
    }
}
