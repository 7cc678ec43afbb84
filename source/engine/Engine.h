#pragma once

// The whole sound of the instrument: one monophonic voice running at twice the host rate, its
// envelopes and modulation, the half-band decimator and the stereo echo with its output stage.
// A plain movable object; after prepare nothing here allocates, locks or calls the system.

#include "ChokeFade.h"
#include "CoreFilter.h"
#include "Decimator.h"
#include "FrameControlCache.h"
#include "FrameControls.h"
#include "MotionSources.h"
#include "Oscillators.h"
#include "Patch.h"
#include "StereoEcho.h"
#include "StereoFrame.h"
#include "Xorshift.h"

namespace dorva
{
    class Engine
    {
    public:
        // Every field back to its initial value, a zeroed echo line for the new rate, and the
        // patch as both the working values and the targets. Silences the voice and the echo.
        void prepare (double newSampleRate, const Patch& patch);

        // The working values follow the targets; both change only through prepare, setTargets and
        // the smoothing of renderFrame, which stops working once no value moves any more.
        void setTargets (const Patch& patch) noexcept;
        void setTempo (double bpm) noexcept;
        void setPitchBend (double semitones) noexcept;
        void setModWheel (double amount) noexcept;

        // Starts or moves the voice: a note from silence jumps to its pitch, otherwise it glides;
        // the amplitude envelope re-enters its attack from its present level.
        void noteOn (int note, double noteVelocity) noexcept;
        void gateOff() noexcept;

        // Stops the sound at once: the gate closes and the voice and the echo fade out over a few
        // milliseconds, then fall silent (the echo line zeroed, the amplitude envelope at 0). A note
        // that starts during the fade sounds from its end, from silence.
        void choke() noexcept;

        // One frame at the host rate. Before the first prepare the echo line is empty: the frame
        // is silent and nothing changes.
        StereoFrame renderFrame() noexcept;

        // Called after each block of frames: if the voice or the frames it just wrote into the echo
        // hold a value that is not a finite number, the instrument goes back to silence (the voice
        // as after prepare with its gate closed and its working values at the targets, the echo
        // line zeroed), so the fault lasts no longer than the block that showed it. Returns true
        // when it did.
        bool recoverFromNonFinite (int framesRendered) noexcept;

        // One mono voice sample at twice the host rate, from the present working values.
        double renderVoiceSample() noexcept;

        Patch smoothed {};
        Patch targets {};
        double sampleRate = 48000.0;
        double tempo = 120.0;
        double pitchBend = 0.0;
        double modWheel = 0.0;
        double velocity = 0.0;
        double targetNote = 48.0;
        double currentNote = 48.0;
        double ampLevel = 0.0;
        double envLevel = 0.0;
        bool gate = false;
        bool attacking = false;

        Oscillators oscillators;
        MotionSources motion;
        CoreFilter core;
        Xorshift random;
        Decimator decimator;
        StereoEcho echo;

    private:
        void smoothParameters() noexcept;
        bool voiceIsFinite() const noexcept;
        void silenceVoice() noexcept;
        double renderVoice (const FrameControls& controls) noexcept;
        StereoFrame renderOutput (double y) noexcept;
        StereoFrame fadeForChoke (StereoFrame frame) noexcept;
        void silenceAfterChoke() noexcept;

        FrameControlCache controlCache;
        bool smoothingSettled = false; // the last smoothing step moved no value
        ChokeFade chokeFade;
    };
}
