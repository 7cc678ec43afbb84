#pragma once

// One render as a plain record: from what (a MIDI file, or the demo phrase), with what
// instrument (a saved state, then a program, then each setting in turn), how (rate, block,
// tail, controllers, curves, length) and into what (a WAV file and its sample format). Front ends fill it:
// the command line from its options and a manifest's rows, the Python module from its
// arguments. Its values are checked where they enter: a record holds values in range.

#include "ParameterCurve.h"
#include "PresetText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorva
{
    enum class SampleFormat
    {
        float32,
        int24,
        int16
    };

    // A parameter's plain value, set after the state and the program.
    struct ParameterSetting
    {
        int index = 0;
        float value = 0.0f;
    };

    // The MIDI file's control changes of a controller set a parameter.
    struct ControllerMapping
    {
        int controller = 0;
        int parameter = 0;
    };

    struct RenderJob
    {
        static constexpr double defaultRate = 48000.0;
        static constexpr int defaultBlock = 512;

        bool demo = false;
        std::string inputPath;  // empty with the demo
        std::string outputPath;
        std::string statePath;  // empty when no state is restored
        std::optional<presets::UserPreset> preset; // a user preset, applied after the state
        std::optional<int> program; // the bank index, 0 to programCount - 1 (typed as its number, one more)
        std::vector<ParameterSetting> settings; // in the order given
        double sampleRate = defaultRate;
        int blockSize = defaultBlock;
        SampleFormat format = SampleFormat::float32;
        std::optional<double> tailSeconds; // empty: until the output falls silent
        std::vector<ControllerMapping> controllers; // in the order given
        std::optional<double> maxLength;   // the longest MIDI file played, in seconds (else the default)

        std::vector<ParameterCurve> curves;       // parameters moving over the render, at most one curve each
        std::vector<std::string> automationPaths; // files of more curves, read when the job renders
        std::optional<double> duration;           // the exact length in seconds, instead of the tail
        std::optional<std::int64_t> frames;       // the exact length in frames, instead of the tail
    };
}
