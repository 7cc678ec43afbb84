#pragma once

// An LV2 host of our own on lilv, the library real LV2 hosts (jalv, Ardour, Carla) are built on:
// the world of the built bundle alone, an instance made with the features JUCE's LV2 wrapper
// asks for and its ports connected, the presets and states applied as lilv applies them, what
// the instance saves through its state interface, and the values it announces on its output
// port (patch:Set messages). It has a program of its own: JUCE's LV2 hosting carries a copy of
// lilv that would meet the system's in one process.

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
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <array>
#include <cstdint>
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

    // The plain value each parameter index was announced with, the last one of each.
    using Announced = std::map<int, float>;

    // One instance of the plug-in, its ports connected, activated.
    class Instance
    {
    public:
        static constexpr double rate = 48000.0;
        static constexpr std::int32_t block = 256;

        explicit Instance (World& w) : world (w)
        {
            blockOption = block;
            options[0] = { LV2_OPTIONS_INSTANCE, 0, world.urids.map (LV2_BUF_SIZE__maxBlockLength),
                           sizeof (std::int32_t), world.urids.map (LV2_ATOM__Int), &blockOption };
            options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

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

            for (auto& channel : audio)
                channel.assign (static_cast<std::size_t> (block), 0.0f);

            connect ("audio_out_1", audio[0].data());
            connect ("audio_out_2", audio[1].data());
            connect ("in", input.data());
            connect ("out", output.data());
            connect ("latency", &latency);
            connect ("freeWheeling", &freeWheeling);
            connect ("enabled", &enabled);
            lilv_instance_activate (instance);
        }

        ~Instance()
        {
            if (instance == nullptr)
                return;
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        bool made() const { return instance != nullptr; }

        // One block, with one MIDI message at its start when given; what the plug-in announced in it.
        Announced run (const std::vector<std::uint8_t>& midi = {})
        {
            auto* in = reinterpret_cast<LV2_Atom_Sequence*> (input.data());
            in->atom.type = world.urids.map (LV2_ATOM__Sequence);
            in->atom.size = sizeof (LV2_Atom_Sequence_Body);
            in->body.unit = 0;
            in->body.pad = 0;

            if (! midi.empty())
            {
                auto* event = reinterpret_cast<LV2_Atom_Event*> (reinterpret_cast<std::uint8_t*> (&in->body) + sizeof (LV2_Atom_Sequence_Body));
                event->time.frames = 0;
                event->body.type = world.urids.map (LV2_MIDI__MidiEvent);
                event->body.size = static_cast<std::uint32_t> (midi.size());
                std::copy (midi.begin(), midi.end(), reinterpret_cast<std::uint8_t*> (event + 1));
                in->atom.size += static_cast<std::uint32_t> (sizeof (LV2_Atom_Event) + lv2_atom_pad_size (event->body.size));
            }

            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
            out->atom.type = world.urids.map (LV2_ATOM__Chunk);
            out->atom.size = static_cast<std::uint32_t> (output.size() * sizeof (output[0]) - sizeof (LV2_Atom));

            lilv_instance_run (instance, static_cast<std::uint32_t> (block));
            return announcedIn (*out);
        }

        // A preset of the bundle, as a host applies it: its description loaded, its state restored.
        bool applyPreset (const LilvNode* preset)
        {
            lilv_world_load_resource (world.world, preset);
            const State state (lilv_state_new_from_world (world.world, &world.urids.mapFeature, preset));
            return restore (state.get());
        }

        // A state as a host keeps it in a session: the property JUCE's wrapper saves, holding
        // these bytes in JUCE's base 64, read by lilv from Turtle.
        bool restoreRecord (const juce::MemoryBlock& record)
        {
            const auto text = std::string ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                           "<urn:dorva:session> a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                                           "\tlv2:appliesTo <") + pluginUri + "> ;\n"
                              "\tstate:state [ <" + pluginUri + ":StateString> \"" + record.toBase64Encoding().toStdString() + "\" ] .\n";
            const State state (lilv_state_new_from_string (world.world, &world.urids.mapFeature, text.c_str()));
            return restore (state.get());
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
        void connect (const char* symbol, void* data)
        {
            const Node node (lilv_new_string (world.world, symbol));
            if (const auto* port = lilv_plugin_get_port_by_symbol (world.plugin, node.get()))
                lilv_instance_connect_port (instance, lilv_port_get_index (world.plugin, port), data);
        }

        bool restore (const LilvState* state)
        {
            if (state == nullptr)
                return false;
            lilv_state_restore (state, instance, nullptr, nullptr, 0, featureList.data());
            return true;
        }

        // The patch:Set messages of a sequence, by parameter index: "<plug-in URI>:rN" is N.
        Announced announcedIn (const LV2_Atom_Sequence& sequence)
        {
            const auto object = world.urids.map (LV2_ATOM__Object);
            const auto set = world.urids.map (LV2_PATCH__Set);
            const auto property = world.urids.map (LV2_PATCH__property);
            const auto value = world.urids.map (LV2_PATCH__value);
            const auto urid = world.urids.map (LV2_ATOM__URID);
            const auto number = world.urids.map (LV2_ATOM__Float);
            const std::string prefix = std::string (pluginUri) + ":r";

            Announced announced;
            for (const LV2_Atom_Event* event = lv2_atom_sequence_begin (&sequence.body);
                 ! lv2_atom_sequence_is_end (&sequence.body, sequence.atom.size, event);
                 event = lv2_atom_sequence_next (event))
            {
                if (event->body.type != object)
                    continue;

                const auto* body = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
                if (body->body.otype != set)
                    continue;

                const LV2_Atom* key = nullptr;
                const LV2_Atom* given = nullptr;
                lv2_atom_object_get (body, property, &key, value, &given, 0);
                if (key == nullptr || given == nullptr || key->type != urid || given->type != number)
                    continue;

                const char* name = world.urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body);
                if (name != nullptr && std::string (name).rfind (prefix, 0) == 0)
                    announced[std::stoi (std::string (name).substr (prefix.size()))] = reinterpret_cast<const LV2_Atom_Float*> (given)->body;
            }
            return announced;
        }

        World& world;
        LilvInstance* instance = nullptr;
        std::int32_t blockOption = 0;
        std::array<LV2_Options_Option, 2> options {};
        std::array<LV2_Feature, 4> features {};
        std::vector<const LV2_Feature*> featureList;
        std::array<std::vector<float>, 2> audio;
        std::vector<std::uint64_t> input = std::vector<std::uint64_t> (64, 0);
        std::vector<std::uint64_t> output = std::vector<std::uint64_t> (8192, 0); // 64 kB, past the minimum the bundle asks
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
        std::string saved;
    };
}
