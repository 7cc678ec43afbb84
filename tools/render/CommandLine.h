#pragma once

// The tool's command line, read into a plain record. Reading checks every number and range
// but touches no file: whether the files can be read or written is found out later.

#include "Shard.h"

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

    enum class Action
    {
        render,   // a MIDI file, or the demo phrase, into a WAV file
        batch,    // the jobs of a manifest, on several workers
        snapshot, // the editor's face into a PNG file
        list,   // print the program names
        help    // print the usage text
    };

    // One --set: a parameter's plain value.
    struct ParameterSetting
    {
        int index = 0;
        float value = 0.0f;
    };

    // One --cc: the file's control changes of a controller set a parameter.
    struct ControllerMapping
    {
        int controller = 0;
        int parameter = 0;
    };

    struct RenderOptions
    {
        static constexpr double defaultRate = 48000.0;
        static constexpr int defaultBlock = 512;

        Action action = Action::render;
        bool demo = false;
        std::string inputPath;  // empty with the demo
        std::string outputPath;
        std::string statePath;  // empty when no state is restored
        std::optional<int> program; // the bank index, 0 to programCount - 1 (typed as its number, one more)
        std::vector<ParameterSetting> settings; // in the order given
        double sampleRate = defaultRate;
        int blockSize = defaultBlock;
        SampleFormat format = SampleFormat::float32;
        std::optional<double> tailSeconds; // empty: until the output falls silent
        std::vector<ControllerMapping> controllers; // in the order given
        std::optional<double> maxLength;   // the longest MIDI file played, in seconds (else the default)
        std::string snapshotPath;           // the PNG file of --snapshot
        bool english = false;               // the face in English (else in the language of the state)
        std::optional<int> editorWidth;     // the face's width in pixels (else the state's, or 1060)
    };

    struct BatchOptions
    {
        std::string manifestPath;
        std::string outputFolder;
        std::optional<int> workers; // empty: one per core
        Shard shard;
        bool skipExisting = false;
    };

    struct CommandLine
    {
        RenderOptions options;
        BatchOptions batch; // for the batch command
        std::string error; // empty when the command line was understood

        bool isValid() const noexcept { return error.empty(); }
    };

    // Reads the arguments that follow the program name.
    CommandLine readCommandLine (const std::vector<std::string>& arguments);
}
