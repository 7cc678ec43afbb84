#pragma once

// The stereo echo: a two-second line of single-precision frames whose two channels feed each
// other, read at two delays that WIDTH spreads apart, with linear interpolation.

#include "Patch.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace dorva
{
    inline constexpr double echoLineSeconds = 2.0;
    inline constexpr double shortestEchoTime = 0.035;
    inline constexpr double echoTimeRange = 0.91;
    inline constexpr double echoSpread = 0.19;         // of the base delay at WIDTH 1
    inline constexpr double echoFeedbackRange = 0.94;

    struct EchoFrame
    {
        float left;
        float right;
    };

    // What the echo takes from the knobs for a frame.
    struct EchoSettings
    {
        double baseDelay; // host samples
        double width;
        double feedback;  // loop gain per pass

        static EchoSettings fromPatch (const Patch& p, double sampleRate) noexcept
        {
            const double feedbackKnob = p[knob::echoFb];
            return { (shortestEchoTime + echoTimeRange * p[knob::time]) * sampleRate, p[knob::width], echoFeedbackRange * feedbackKnob };
        }
    };

    struct StereoEcho
    {
        std::vector<EchoFrame> echoLine;
        int echoWrite = 0;

        // A zeroed line of two seconds at the given rate; the only allocation of the engine.
        void prepare (double sampleRate);

        // Whether the frames written last all hold finite numbers.
        bool isFinite (int framesWritten) const noexcept;

        // Zeroes the whole line.
        void silence() noexcept;

        // The two delayed signals, left from the left member of the frames, right from the right;
        // read before this frame's write.
        EchoFrame read (const EchoSettings& settings) const noexcept
        {
            const int frames = static_cast<int> (echoLine.size());
            const double end = echoWrite + frames;
            const Tap left = tapAt (end - (1.0 - echoSpread * settings.width) * settings.baseDelay, frames);
            const Tap right = tapAt (end - (1.0 + echoSpread * settings.width) * settings.baseDelay, frames);

            return { (1.0f - left.fraction) * echoLine[left.first].left + left.fraction * echoLine[left.second].left,
                     (1.0f - right.fraction) * echoLine[right.first].right + right.fraction * echoLine[right.second].right };
        }

        // Stores the dry signals with the other side's delayed signal, then moves on one frame.
        void write (const EchoFrame& delayed, double dryLeft, double dryRight, double feedback) noexcept
        {
            EchoFrame& frame = echoLine[static_cast<std::size_t> (echoWrite)];
            frame.left = static_cast<float> (std::tanh (feedback * delayed.right + dryLeft));
            frame.right = static_cast<float> (std::tanh (feedback * delayed.left + dryRight));
            echoWrite = echoWrite + 1 < static_cast<int> (echoLine.size()) ? echoWrite + 1 : 0;
        }

    private:
        struct Tap
        {
            std::size_t first;
            std::size_t second;
            float fraction;
        };

        // A read position lies below echoWrite + N by at least the shortest delay and by less than
        // N, so i and i + 1 lie in [0, 2N), where one subtraction is the modulo. A position outside
        // that (from settings that are not numbers, or a line cut short at a very high rate) reads
        // the first frame instead of memory outside the line.
        static Tap tapAt (double position, int frames) noexcept
        {
            if (! (position >= 0.0 && position < static_cast<double> (2 * frames - 1)))
                position = 0.0;

            const int i = static_cast<int> (position);
            const auto wrap = [frames] (int index) { return static_cast<std::size_t> (index < frames ? index : index - frames); };
            return { wrap (i), wrap (i + 1), static_cast<float> (position - i) };
        }
    };
}
