#pragma once

// Shared helpers of the engine tests: a neutral patch, an engine prepared with it, and ways to
// run it for a while and look at what it did.

#include "Engine.h"
#include "Patch.h"
#include "VoiceRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dorva
{
    inline constexpr double testRate = 48000.0;
    inline constexpr double testVoiceRate = voiceSamplesPerFrame * testRate;

    // Every knob at the setting that does least: no modulation, oscillator B in tune, the pad at
    // its centre, a plain sine into an open filter, no echo, full level.
    inline Patch neutralPatch()
    {
        Patch p {};
        p[knob::interval] = 0.5f;
        p[knob::fine] = 0.5f;
        p[knob::cutoff] = 1.0f;
        p[knob::sustain] = 1.0f;
        p[knob::x] = 0.5f;
        p[knob::y] = 0.5f;
        p[knob::level] = 1.0f;
        return p;
    }

    // Names the cases of a table by their `name` member.
    struct CaseName
    {
        template <typename Info>
        std::string operator() (const Info& testInfo) const { return testInfo.param.name; }
    };

    // Both sides of a frame exactly zero.
    template <typename Frame>
    bool isSilent (const Frame& frame)
    {
        return std::fpclassify (frame.left) == FP_ZERO && std::fpclassify (frame.right) == FP_ZERO;
    }

    // The number of frames in a number of seconds at the test rate.
    inline int framesIn (double seconds)
    {
        return static_cast<int> (std::lround (seconds * testRate));
    }

    class PreparedEngine : public ::testing::Test
    {
    protected:
        void prepare (const Patch& patch, double rate = testRate)
        {
            engine.prepare (rate, patch);
        }

        // Renders frames and keeps them.
        std::vector<StereoFrame> render (int frames)
        {
            std::vector<StereoFrame> out;
            out.reserve (static_cast<std::size_t> (frames));
            for (int i = 0; i < frames; ++i)
                out.push_back (engine.renderFrame());
            return out;
        }

        void skip (int frames)
        {
            for (int i = 0; i < frames; ++i)
                engine.renderFrame();
        }

        void skipVoiceSamples (int samples)
        {
            for (int i = 0; i < samples; ++i)
                engine.renderVoiceSample();
        }

        Engine engine;
    };
}
