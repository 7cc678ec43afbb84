// The helper of the test that plays the standalone program from the computer keyboard into a
// JACK server of its own:
//   keyboard_take state        the saved state of a plain sine (no sub, no echo, no release),
//                              as the standalone program keeps it in its settings file
//   keyboard_take notes FILE   one line for each stretch of sound in a recording of the left
//                              output: its start and length in seconds, its pitch in Hz from
//                              the middle half of it, and the root mean square level of that half

#include "RecordBlock.h"
#include "SinePatch.h"
#include "WavContents.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace
{
    // The pitch from the median length of the cycles between rising zero crossings, so that a
    // block the recorder lost (an overrun of the server) moves it nowhere.
    double medianHz (const std::vector<float>& samples, double rate)
    {
        std::vector<double> crossings, periods;

        for (std::size_t i = 1; i < samples.size(); ++i)
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
                crossings.push_back (static_cast<double> (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));

        for (std::size_t i = 1; i < crossings.size(); ++i)
            periods.push_back (crossings[i] - crossings[i - 1]);

        if (periods.empty())
            return 0.0;

        std::nth_element (periods.begin(), periods.begin() + static_cast<std::ptrdiff_t> (periods.size() / 2), periods.end());
        return rate / periods[periods.size() / 2];
    }

    int printState()
    {
        dorva::SavedState::Fields fields;

        for (int i = dorva::firstMatrixIndex; i < dorva::parameterCount; ++i)
            fields.values[i] = 0.0f;

        for (const auto& [index, value] : dorva::sine::knobs)
            fields.values[index] = value;

        std::printf ("%s\n", dorva::recordBlock (fields).toBase64Encoding().toRawUTF8());
        return 0;
    }

    int printNotes (const juce::File& file)
    {
        const auto wav = dorva::readWav (file);

        if (! wav.valid || wav.length() == 0)
        {
            std::fprintf (stderr, "no recording in %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        // Sound is any 10 ms window with a sample above the floor; a stretch ends at the first
        // silent window.
        constexpr float floor = 1.0e-3f;
        const int window = static_cast<int> (wav.sampleRate / 100.0);
        const float* left = wav.samples.getReadPointer (0);
        const int windows = wav.length() / window;
        int start = -1;

        for (int w = 0; w <= windows; ++w)
        {
            bool sounding = false;

            for (int i = w * window; w < windows && i < (w + 1) * window; ++i)
                sounding = sounding || std::abs (left[i]) > floor;

            if (sounding && start < 0)
                start = w * window;

            if (! sounding && start >= 0)
            {
                const int end = w * window;
                const int quarter = (end - start) / 4;
                const std::vector<float> middle (left + start + quarter, left + end - quarter);
                double power = 0.0;

                for (float sample : middle)
                    power += static_cast<double> (sample) * sample;

                std::printf ("%.3f %.3f %.2f %.4f\n", start / wav.sampleRate, (end - start) / wav.sampleRate,
                             medianHz (middle, wav.sampleRate), std::sqrt (power / static_cast<double> (middle.size())));
                start = -1;
            }
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    const std::vector<juce::String> args (argv + 1, argv + argc);

    if (args.size() == 1 && args[0] == "state")
        return printState();

    if (args.size() == 2 && args[0] == "notes")
        return printNotes (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    std::fprintf (stderr, "usage: keyboard_take state | notes FILE\n");
    return 2;
}
