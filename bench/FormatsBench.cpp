#include "../tests/clap/ClapHost.h"
#include "../tests/common/BuiltPlugin.h"
#include "BenchMeasure.h"
#include "Parameters.h"

#include <benchmark/benchmark.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace dorva;

// One block's processing as a host pays for it, the built VST3 through JUCE's VST3 hosting
// beside the built CLAP plug-in through our own CLAP host and the built LV2 plug-in as an LV2
// host runs it (its descriptor from the bundle's binary, its ports connected, run): 48 kHz,
// blocks of 64 and 512, the default patch with a held note. They take turns block by block,
// each timed on its own, so that all meet the same load of a busy machine; the counters give
// each one's cost per frame and the CLAP's and the LV2's as shares of the VST3's. The host's
// side is alike in all: the buffer cleared, no events after the note.

namespace
{
    constexpr int largestBlock = 512;
    constexpr int settleBlocks = 10;
    constexpr int heldNote = 48;

    using Clock = std::chrono::steady_clock;

    class Vst3Side
    {
    public:
        bool load (int benchBlock)
        {
            plugin = loadBuilt<juce::VST3PluginFormat> (juce::File (DORVA_VST3_BUNDLE), benchRate, benchBlock);
            if (plugin == nullptr)
                return false;
            buffer.setSize (2, benchBlock);
            plugin->prepareToPlay (benchRate, benchBlock);
            midi.addEvent (juce::MidiMessage::noteOn (1, heldNote, static_cast<juce::uint8> (100)), 0);
            for (int b = 0; b < settleBlocks; ++b)
                process();
            return true;
        }

        void process()
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            midi.clear();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

    private:
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::AudioBuffer<float> buffer { 2, largestBlock };
        juce::MidiBuffer midi;
    };

    class ClapSide
    {
    public:
        bool load (int block)
        {
            benchBlock = static_cast<std::uint32_t> (block);
            if (! host.create() || ! host.activate (benchRate, benchBlock))
                return false;
            events.note (CLAP_EVENT_NOTE_ON, 0, heldNote, 100.0 / 127.0);
            for (int b = 0; b < settleBlocks; ++b)
                process();
            return true;
        }

        void process()
        {
            host.process (benchBlock, events); // clears the buffer it hands over
            events.clear();
            benchmark::DoNotOptimize (host.left.data());
        }

    private:
        claptest::Host host;
        claptest::InputEvents events;
        std::uint32_t benchBlock = largestBlock;
    };

    // The LV2 plug-in as an LV2 host runs it, without a host library: its descriptor, a map of
    // URIs, the 96 control ports at their defaults, the events port a sequence, the output.
    class Lv2Side
    {
    public:
        ~Lv2Side()
        {
            if (instance != nullptr)
            {
                descriptor->deactivate (instance);
                descriptor->cleanup (instance);
            }
            if (library != nullptr)
                dlclose (library);
        }

        bool load (int block)
        {
            benchBlock = static_cast<std::uint32_t> (block);
            library = dlopen (DORVA_LV2_BUNDLE "/libDORVA-DEMO.so", RTLD_NOW | RTLD_LOCAL);
            const auto entry = library != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (std::uint32_t)> (dlsym (library, "lv2_descriptor")) : nullptr;
            descriptor = entry != nullptr ? entry (0) : nullptr;
            if (descriptor == nullptr)
                return false;

            map.handle = this;
            map.map = [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID
            {
                auto& known = static_cast<Lv2Side*> (h)->uris;
                for (std::size_t i = 0; i < known.size(); ++i)
                    if (known[i] == uri)
                        return static_cast<LV2_URID> (i + 1);
                known.emplace_back (uri);
                return static_cast<LV2_URID> (known.size());
            };
            const LV2_Feature mapFeature { LV2_URID__map, &map };
            const LV2_Feature* features[] { &mapFeature, nullptr };
            instance = descriptor->instantiate (descriptor, benchRate, DORVA_LV2_BUNDLE "/", features);
            if (instance == nullptr)
                return false;

            const auto defaults = defaultPatch();
            for (std::uint32_t i = 0; i < controls.size(); ++i)
            {
                controls[i] = defaults[static_cast<int> (i)];
                descriptor->connect_port (instance, i, &controls[i]);
            }
            descriptor->connect_port (instance, 96, sequence.data());
            descriptor->connect_port (instance, 97, left.data());
            descriptor->connect_port (instance, 98, right.data());
            descriptor->activate (instance);

            noteOn();
            for (int b = 0; b < settleBlocks; ++b)
                process();
            return true;
        }

        void process()
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            descriptor->run (instance, benchBlock);
            empty();
            benchmark::DoNotOptimize (left.data());
        }

    private:
        void empty()
        {
            auto* events = reinterpret_cast<LV2_Atom_Sequence*> (sequence.data());
            events->atom.type = map.map (map.handle, LV2_ATOM__Sequence);
            events->atom.size = sizeof (LV2_Atom_Sequence_Body);
        }

        void noteOn()
        {
            empty();
            auto* events = reinterpret_cast<LV2_Atom_Sequence*> (sequence.data());
            auto* event = reinterpret_cast<LV2_Atom_Event*> (events + 1);
            event->time.frames = 0;
            event->body.type = map.map (map.handle, LV2_MIDI__MidiEvent);
            event->body.size = 3;
            const std::uint8_t bytes[3] { 0x90, heldNote, 100 };
            std::memcpy (event + 1, bytes, 3);
            events->atom.size += static_cast<std::uint32_t> ((sizeof (LV2_Atom_Event) + 3 + 7) & ~std::size_t { 7 });
        }

        void* library = nullptr;
        const LV2_Descriptor* descriptor = nullptr;
        LV2_Handle instance = nullptr;
        LV2_URID_Map map {};
        std::vector<std::string> uris;
        std::array<float, parameterCount> controls {};
        std::vector<std::uint64_t> sequence = std::vector<std::uint64_t> (256, 0);
        std::array<float, largestBlock> left {}, right {};
        std::uint32_t benchBlock = largestBlock;
    };

    template <typename Side>
    Clock::duration timed (Side& side)
    {
        const auto start = Clock::now();
        side.process();
        return Clock::now() - start;
    }

    void processSideBySide (benchmark::State& state)
    {
        const int block = static_cast<int> (state.range (0));
        Vst3Side vst3;
        ClapSide clap;
        Lv2Side lv2;
        if (! vst3.load (block) || ! clap.load (block) || ! lv2.load (block))
            return state.SkipWithError ("a plug-in did not load");

        Clock::duration vst3Time {}, clapTime {}, lv2Time {};
        int turn = 0;
        for (auto _ : state)
        {
            // Each goes first in turn, so that none always finds the caches another left.
            switch (turn)
            {
                case 0: vst3Time += timed (vst3); clapTime += timed (clap); lv2Time += timed (lv2); break;
                case 1: clapTime += timed (clap); lv2Time += timed (lv2); vst3Time += timed (vst3); break;
                default: lv2Time += timed (lv2); vst3Time += timed (vst3); clapTime += timed (clap); break;
            }
            turn = (turn + 1) % 3;
        }

        const auto frames = static_cast<double> (state.iterations()) * block;
        const auto nanoseconds = [] (Clock::duration d) { return std::chrono::duration<double, std::nano> (d).count(); };
        state.counters["vst3_ns_per_frame"] = nanoseconds (vst3Time) / frames;
        state.counters["clap_ns_per_frame"] = nanoseconds (clapTime) / frames;
        state.counters["lv2_ns_per_frame"] = nanoseconds (lv2Time) / frames;
        state.counters["clap_of_vst3_percent"] = 100.0 * nanoseconds (clapTime) / nanoseconds (vst3Time);
        state.counters["lv2_of_vst3_percent"] = 100.0 * nanoseconds (lv2Time) / nanoseconds (vst3Time);
    }
}

BENCHMARK (processSideBySide)->Name ("Formats/beside_vst3")->ArgName ("block")->Arg (64)->Arg (512)->Repetitions (5);
