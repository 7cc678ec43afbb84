#pragma once

// An LV2 host of our own on lilv, the library real LV2 hosts (jalv, Ardour, Carla) are built on:
// the world of the built bundle alone; an instance made with the features hosts give, its
// control ports the host's floats (at their defaults until set), its events a sequence the test
// fills, its output two channels; presets and sessions applied and saved as lilv does it for
// jalv and Ardour (port values and state), and what the instance saves through its state
// interface. It has a program of its own: JUCE's LV2 hosting carries a copy of lilv that would
// meet the system's in one process.

#include "SearchPath.h"

#include <juce_core/juce_core.h>

// The LV2 headers' inline C code, read here as C++, is kept out of our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wcast-align", "-Wzero-as-null-pointer-constant", "-Wold-style-cast")
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
// The atom helpers' loop macros declare their variables in parentheses, which GCC warns of.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wparentheses"
#endif
#include <lv2/atom/util.h>
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dorva::lilvhost
{
    inline constexpr const char* pluginUri = DORVA_LV2_URI;

    // URIs to numbers and back, for the instance and for lilv; the instance may map from its
    // own threads.
    class Urids
    {
    public:
        Urids()
        {
            mapFeature.handle = this;
            mapFeature.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Urids*> (h)->map (uri); };
            unmapFeature.handle = this;
            unmapFeature.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<Urids*> (h)->unmap (urid); };
        }

        Urids (const Urids&) = delete;
        Urids& operator= (const Urids&) = delete;

        LV2_URID map (const char* uri)
        {
            const std::scoped_lock lock (mutex);
            for (std::size_t i = 0; i < uris.size(); ++i)
                if (uris[i] == uri)
                    return static_cast<LV2_URID> (i + 1);
            uris.emplace_back (uri);
            return static_cast<LV2_URID> (uris.size());
        }

        const char* unmap (LV2_URID urid)
        {
            const std::scoped_lock lock (mutex);
            return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
        }

        LV2_URID_Map mapFeature {};
        LV2_URID_Unmap unmapFeature {};

    private:
        std::mutex mutex;
        std::vector<std::string> uris; // never shrinks, so the texts unmap hands out stay
    };

    // The world of the built bundle and the vocabularies, loaded once for the program.
    struct World
    {
        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        Urids urids;

        static World& shared()
        {
            static World w;
            return w;
        }

        LilvNode* uri (const std::string& text) const { return lilv_new_uri (world, text.c_str()); }

    private:
        World()
        {
            world = lilv_world_new();
            LilvNode* path = lilv_new_string (world, lv2::searchPath().toRawUTF8());
            lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
            lilv_node_free (path);
            lilv_world_load_all (world);

            LilvNode* ours = uri (pluginUri);
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), ours);
            lilv_node_free (ours);
        }
    };

    // A node lilv owns while it lives.
    struct NodeDeleter { void operator() (LilvNode* n) const { lilv_node_free (n); } };
    using Node = std::unique_ptr<LilvNode, NodeDeleter>;

    struct NodesDeleter { void operator() (LilvNodes* n) const { lilv_nodes_free (n); } };
    using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

    struct StateDeleter { void operator() (LilvState* s) const { lilv_state_free (s); } };
    using State = std::unique_ptr<LilvState, StateDeleter>;

    inline constexpr std::uint32_t controlPortCount = 96;
    inline constexpr std::uint32_t eventsPort = 96, leftPort = 97, rightPort = 98;

    // An event for the events port: raw MIDI bytes at a frame.
    struct MidiEvent
    {
        std::int64_t frame = 0;
        std::vector<std::uint8_t> bytes;
    };

    // One instance of the plug-in, its ports connected, not yet active.
    class Instance
    {
    public:
        static constexpr double defaultRate = 48000.0;
        static constexpr std::int32_t defaultBlock = 256;

        explicit Instance (World& w, double rateIn = defaultRate, std::int32_t maxBlock = defaultBlock) : world (w), rate (rateIn)
        {
            blockOption = maxBlock;
            rateOption = static_cast<float> (rate);
            options[0] = { LV2_OPTIONS_INSTANCE, 0, world.urids.map (LV2_BUF_SIZE__maxBlockLength),
                           sizeof (std::int32_t), world.urids.map (LV2_ATOM__Int), &blockOption };
            options[1] = { LV2_OPTIONS_INSTANCE, 0, world.urids.map (LV2_PARAMETERS__sampleRate),
                           sizeof (float), world.urids.map (LV2_ATOM__Float), &rateOption };
            options[2] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

            features = { LV2_Feature { LV2_URID__map, &world.urids.mapFeature },
                         LV2_Feature { LV2_URID__unmap, &world.urids.unmapFeature },
                         LV2_Feature { LV2_OPTIONS__options, options.data() },
                         LV2_Feature { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
            for (auto& f : features)
                featureList.push_back (&f);
            featureList.push_back (nullptr);

            instance = lilv_plugin_instantiate (world.plugin, rate, featureList.data());
            if (instance == nullptr)
                return;

            // The host's controls start at the ports' defaults, as jalv and Ardour start them.
            std::vector<float> defaults (lilv_plugin_get_num_ports (world.plugin));
            lilv_plugin_get_port_ranges_float (world.plugin, nullptr, nullptr, defaults.data());
            for (std::uint32_t i = 0; i < controlPortCount; ++i)
            {
                controls[i] = defaults[i];
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            lilv_instance_connect_port (instance, eventsPort, inputAtoms.data());
            setBlockSize (static_cast<std::size_t> (maxBlock));
            emptySequence();
        }

        ~Instance()
        {
            if (instance == nullptr)
                return;
            if (active)
                lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        bool made() const { return instance != nullptr; }
        LilvInstance* raw() const { return instance; }

        void activate() { lilv_instance_activate (instance); active = true; }
        void deactivate() { lilv_instance_deactivate (instance); active = false; }

        float& control (int index) { return controls[static_cast<std::size_t> (index)]; }

        // The output buffers: room for blocks of up to frames.
        void setBlockSize (std::size_t frames)
        {
            for (auto& channel : audio)
                channel.assign (frames, 0.0f);
            lilv_instance_connect_port (instance, leftPort, audio[0].data());
            lilv_instance_connect_port (instance, rightPort, audio[1].data());
        }

        const std::vector<float>& left() const { return audio[0]; }
        const std::vector<float>& right() const { return audio[1]; }

        // One block, with these MIDI events in the sequence.
        void run (std::uint32_t frames, const std::vector<MidiEvent>& events = {})
        {
            emptySequence();
            for (const auto& e : events)
                append (e.frame, world.urids.map (LV2_MIDI__MidiEvent), e.bytes.data(), static_cast<std::uint32_t> (e.bytes.size()));
            lilv_instance_run (instance, frames);
        }

        // One block with the sequence as the test wrote it (a hostile host's).
        void runRaw (std::uint32_t frames, const std::function<void (std::vector<std::uint64_t>&)>& write)
        {
            emptySequence();
            write (inputAtoms);
            lilv_instance_run (instance, frames);
        }

        // Writes an event into the sequence after those already there.
        void append (std::int64_t frame, LV2_URID type, const void* body, std::uint32_t size)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (inputAtoms.data());
            const std::uint32_t at = sizeof (LV2_Atom) + sequence->atom.size;
            const std::uint32_t need = lv2_atom_pad_size (static_cast<std::uint32_t> (sizeof (LV2_Atom_Event)) + size);
            if (at + need > inputAtoms.size() * sizeof (std::uint64_t))
                return;
            auto* event = reinterpret_cast<LV2_Atom_Event*> (reinterpret_cast<std::uint8_t*> (inputAtoms.data()) + at);
            event->time.frames = frame;
            event->body.type = type;
            event->body.size = size;
            std::memcpy (event + 1, body, size);
            sequence->atom.size += need;
        }

        Urids& urids() { return world.urids; }
        std::vector<std::uint64_t>& input() { return inputAtoms; }

        // A preset or a saved session as a host applies it: its state restored, then its port
        // values written to the host's controls.
        bool apply (const LilvState* state)
        {
            if (state == nullptr)
                return false;
            lilv_state_restore (state, instance, &Instance::setPortValue, this, 0, featureList.data());
            return true;
        }

        bool applyPreset (const LilvNode* preset)
        {
            lilv_world_load_resource (world.world, preset);
            const State state (lilv_state_new_from_world (world.world, &world.urids.mapFeature, preset));
            return apply (state.get());
        }

        // A session as jalv and Ardour keep it: the folder lilv saves, read back.
        bool restoreSession (const std::string& folder)
        {
            const State state (lilv_state_new_from_file (world.world, &world.urids.mapFeature, nullptr, (folder + "/state.ttl").c_str()));
            return apply (state.get());
        }

        // The session saved into folder (the host's controls and the instance's state).
        bool saveSession (const std::string& folder)
        {
            const State state (lilv_state_new_from_instance (world.plugin, instance, &world.urids.mapFeature, nullptr, nullptr, nullptr,
                                                             nullptr, &Instance::portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                             featureList.data()));
            return state != nullptr
                && lilv_state_save (world.world, &world.urids.mapFeature, &world.urids.unmapFeature, state.get(), nullptr,
                                    folder.c_str(), "state.ttl") == 0;
        }

        // A state as a host keeps it in a session: the instance's property, holding these
        // bytes in JUCE's base 64, read by lilv from Turtle; no port values.
        bool restoreRecord (const juce::MemoryBlock& record)
        {
            const auto text = std::string ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                           "<urn:dorva:session> a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                                           "\tlv2:appliesTo <") + pluginUri + "> ;\n"
                              "\tstate:state [ <" + pluginUri + ":StateString> \"" + record.toBase64Encoding().toStdString() + "\" ] .\n";
            const State state (lilv_state_new_from_string (world.world, &world.urids.mapFeature, text.c_str()));
            return apply (state.get());
        }

        // What the plug-in saves through its state interface, the record out of JUCE's base 64.
        juce::MemoryBlock savedRecord()
        {
            const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            if (state == nullptr || state->save == nullptr)
                return {};

            saved.clear();
            state->save (lilv_instance_get_handle (instance),
                         [] (LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size, std::uint32_t type, std::uint32_t)
                         {
                             auto& self = *static_cast<Instance*> (h);
                             if (key == self.world.urids.map ((std::string (pluginUri) + ":StateString").c_str())
                                 && type == self.world.urids.map (LV2_ATOM__String) && size > 0)
                                 self.saved.assign (static_cast<const char*> (value), size - 1);
                             return LV2_STATE_SUCCESS;
                         },
                         this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featureList.data());

            juce::MemoryBlock record;
            record.fromBase64Encoding (juce::String (saved));
            return record;
        }

    private:
        static void setPortValue (const char* symbol, void* h, const void* value, std::uint32_t size, std::uint32_t type)
        {
            auto& self = *static_cast<Instance*> (h);
            const Node name (lilv_new_string (self.world.world, symbol));
            const auto* port = lilv_plugin_get_port_by_symbol (self.world.plugin, name.get());
            if (port == nullptr || size != sizeof (float) || type != self.world.urids.map (LV2_ATOM__Float))
                return;
            const auto index = lilv_port_get_index (self.world.plugin, port);
            if (index < controlPortCount)
                std::memcpy (&self.controls[index], value, sizeof (float));
        }

        static const void* portValue (const char* symbol, void* h, std::uint32_t* size, std::uint32_t* type)
        {
            auto& self = *static_cast<Instance*> (h);
            const Node name (lilv_new_string (self.world.world, symbol));
            const auto* port = lilv_plugin_get_port_by_symbol (self.world.plugin, name.get());
            const auto index = port != nullptr ? lilv_port_get_index (self.world.plugin, port) : controlPortCount;
            if (index >= controlPortCount)
                return nullptr;
            *size = sizeof (float);
            *type = self.world.urids.map (LV2_ATOM__Float);
            return &self.controls[index];
        }

        void emptySequence()
        {
            auto* in = reinterpret_cast<LV2_Atom_Sequence*> (inputAtoms.data());
            in->atom.type = world.urids.map (LV2_ATOM__Sequence);
            in->atom.size = sizeof (LV2_Atom_Sequence_Body);
            in->body.unit = 0;
            in->body.pad = 0;
        }

        World& world;
        double rate;
        LilvInstance* instance = nullptr;
        bool active = false;
        std::int32_t blockOption = 0;
        float rateOption = 0.0f;
        std::array<LV2_Options_Option, 3> options {};
        std::array<LV2_Feature, 4> features {};
        std::vector<const LV2_Feature*> featureList;
        std::array<float, controlPortCount> controls {};
        std::array<std::vector<float>, 2> audio;
        std::vector<std::uint64_t> inputAtoms = std::vector<std::uint64_t> (8192, 0);
        std::string saved;
    };
}
