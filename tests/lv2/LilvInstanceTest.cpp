#include "CaseName.h"
#include "CountingHooks.h"
#include "LilvHost.h"
#include "LilvReference.h"
#include "ParameterSections.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "SavedState.h"
#include "StateRecord.h"

#include <gtest/gtest.h>

#include <lv2/time/time.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace dorva;
using namespace dorva::lilvhost;

// One instance as a lilv host drives it: its ports against the parameter table, the host's
// control ports read for changes at each block, the events port (MIDI and the transport), the
// blocks a hostile host gives, the saved session, and a session saved with the bundle JUCE's LV2
// client built.

namespace
{
    std::string nodeText (const LilvNode* node) { return node != nullptr ? lilv_node_as_string (node) : ""; }

    SavedState::Fields fieldsOf (const juce::MemoryBlock& record)
    {
        SavedState::Fields none;
        none.version = none.program = none.english = none.editorWidth = -1;
        none.values = {};
        return SavedState::read (record.getData(), record.getSize()).value_or (none);
    }

    std::uint32_t bits (float value) { return std::bit_cast<std::uint32_t> (value); }

    // Irregular values, some beyond the ranges, so that a value landing on the wrong parameter shows.
    SavedState::Fields irregularState()
    {
        SavedState::Fields state;
        state.program = 77;
        state.english = 1;
        state.editorWidth = 1234;
        for (int i = 0; i < parameterCount; ++i)
            state.values[i] = 0.9f * std::sin (static_cast<float> (i) * 2.3f) + (isMatrixIndex (i) ? 0.0f : 0.5f);
        return state;
    }

    juce::MemoryBlock bytesOf (const SavedState::Fields& fields)
    {
        const auto record = SavedState::encode (fields);
        return juce::MemoryBlock (record.data(), record.size());
    }

    class LilvInstance : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (world.plugin, nullptr) << "lilv finds no plug-in at " << pluginUri;
            ASSERT_TRUE (instance.made());
        }

        World& world = World::shared();
        Instance instance { World::shared() };
    };

    TEST_F (LilvInstance, HasTheParameterTablesControlsThenEventsThenAStereoOutput)
    {
        ASSERT_EQ (lilv_plugin_get_num_ports (world.plugin), 99u);
        const Node input (world.uri (LILV_URI_INPUT_PORT)), control (world.uri (LILV_URI_CONTROL_PORT));
        const Node group (world.uri ("http://lv2plug.in/ns/ext/port-groups#group"));
        const Node steps (world.uri ("http://lv2plug.in/ns/ext/port-props#rangeSteps"));
        const auto defaults = defaultPatch();

        for (int i = 0; i < parameterCount; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (world.plugin, static_cast<std::uint32_t> (i));
            ASSERT_NE (port, nullptr);
            EXPECT_TRUE (lilv_port_is_a (world.plugin, port, input.get()) && lilv_port_is_a (world.plugin, port, control.get())) << i;
            EXPECT_EQ (nodeText (lilv_port_get_symbol (world.plugin, port)), parameterId (i));

            // The name lilv picks where no language matches: the one the other formats give.
            const Node name (lilv_port_get_name (world.plugin, port));
            EXPECT_EQ (nodeText (name.get()), parameterName (i, Language::swedish)) << i;

            LilvNode *low = nullptr, *high = nullptr, *fallback = nullptr;
            lilv_port_get_range (world.plugin, port, &fallback, &low, &high);
            const Node lowNode (low), highNode (high), defaultNode (fallback);
            EXPECT_EQ (bits (lilv_node_as_float (lowNode.get())), bits (parameterMinimum (i))) << i;
            EXPECT_EQ (bits (lilv_node_as_float (highNode.get())), bits (parameterMaximum (i))) << i;
            EXPECT_EQ (bits (lilv_node_as_float (defaultNode.get())), bits (defaults[i])) << i;

            const Node section (lilv_port_get (world.plugin, port, group.get()));
            auto number = std::to_string (sections::sectionOf (i) + 1);
            number.insert (0, 2 - number.size(), '0');
            EXPECT_EQ (nodeText (section.get()), std::string (pluginUri) + "/groups/" + number) << i;

            const Node stepCount (lilv_port_get (world.plugin, port, steps.get()));
            if (i == knob::interval)
                EXPECT_EQ (stepCount != nullptr ? lilv_node_as_int (stepCount.get()) : 0, 49);
            else
                EXPECT_EQ (stepCount, nullptr) << i;
        }

        const auto* events = lilv_plugin_get_port_by_index (world.plugin, eventsPort);
        EXPECT_EQ (nodeText (lilv_port_get_symbol (world.plugin, events)), "in");
        for (const char* supported : { LV2_MIDI__MidiEvent, LV2_TIME__Position })
        {
            const Node event (world.uri (supported));
            EXPECT_TRUE (lilv_port_supports_event (world.plugin, events, event.get())) << supported;
        }
        const Node audio (world.uri (LILV_URI_AUDIO_PORT)), output (world.uri (LILV_URI_OUTPUT_PORT));
        for (const auto index : { leftPort, rightPort })
        {
            const auto* port = lilv_plugin_get_port_by_index (world.plugin, index);
            EXPECT_TRUE (lilv_port_is_a (world.plugin, port, audio.get()) && lilv_port_is_a (world.plugin, port, output.get())) << index;
        }
    }

    // The sound follows the host's port from the block after the change, as the VST3 follows a
    // host's automation.
    TEST_F (LilvInstance, APortChangeSoundsFromTheNextBlock)
    {
        instance.activate();
        auto steps = heldNote (24);
        steps[8].ports = { { knob::cutoff, 0.9f }, { firstMatrixIndex + 3, -0.5f } };
        steps[16].ports = { { knob::cutoff, 0.1f } };
        steps[20].ports = { { knob::cutoff, 0.1f + 2.0e-5f } }; // a small step counts too

        const auto played = play (instance, steps);
        const auto expected = playReference (steps, [] (Reactor&) {});
        const auto difference = differenceOf (played, expected);
        EXPECT_EQ (difference.count, 0u) << "first at frame " << difference.first / 2;
        EXPECT_EQ (fieldsOf (instance.savedRecord()).values[knob::cutoff], 0.1f + 2.0e-5f);
    }

    // A port the host left alone changes nothing: a state restored since (or the face's edit)
    // stays, and the next change of one port changes that parameter alone.
    TEST_F (LilvInstance, APortLeftAloneNeverUndoesARestoredValue)
    {
        instance.activate();
        instance.run (64);
        const auto given = irregularState();
        ASSERT_TRUE (instance.restoreRecord (bytesOf (given)));
        const auto restored = instance.savedRecord();
        for (int b = 0; b < 4; ++b)
            instance.run (64);
        EXPECT_EQ (instance.savedRecord(), restored);

        instance.control (5) = 0.75f;
        instance.run (64);
        const auto after = fieldsOf (instance.savedRecord());
        const auto before = fieldsOf (restored);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (bits (after.values[i]), bits (i == 5 ? 0.75f : before.values[i])) << i;
    }

    struct HostileValue
    {
        const char* name;
        float given;
        float knob;  // what a knob at 0.3 then holds
        float depth; // what a depth at -0.4 then holds
    };

    void PrintTo (const HostileValue& c, std::ostream* os) { *os << c.name; }

    class HostilePortValue : public LilvInstance, public ::testing::WithParamInterface<HostileValue>
    {
    };

    // Held off as the VST3 holds a host's value off: not a number keeps the value, anything
    // beyond the range lands at its end.
    TEST_P (HostilePortValue, IsHeldOffAsTheVst3HoldsIt)
    {
        const int depth = firstMatrixIndex + 9;
        instance.control (0) = 0.3f;
        instance.control (depth) = -0.4f;
        instance.activate();
        instance.run (64);

        instance.control (0) = GetParam().given;
        instance.control (depth) = GetParam().given;
        instance.run (64);
        instance.run (64);
        const auto held = fieldsOf (instance.savedRecord());
        EXPECT_EQ (held.values[0], GetParam().knob);
        EXPECT_NEAR (held.values[depth], GetParam().depth, 1.0e-6f);

        const auto steps = heldNote (4);
        for (const float sample : play (instance, steps))
            ASSERT_TRUE (std::isfinite (sample));
    }

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    INSTANTIATE_TEST_SUITE_P (Lilv, HostilePortValue, ::testing::Values (
        HostileValue { "not_a_number", nan, 0.3f, -0.4f },
        HostileValue { "infinity", inf, 1.0f, 1.0f },
        HostileValue { "minus_infinity", -inf, 0.0f, -1.0f },
        HostileValue { "above", 7.5f, 1.0f, 1.0f },
        HostileValue { "below", -3.0f, 0.0f, -1.0f },
        HostileValue { "largest", std::numeric_limits<float>::max(), 1.0f, 1.0f },
        HostileValue { "tiny", std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(), 0.0f }),
        CaseName());

    // Sequences a careless or hostile host writes, each followed by a note-on that a reader
    // stepping over the bad event correctly still finds (or, where the bad event's size runs
    // past the sequence, that it must not reach).
    struct HostileSequence
    {
        const char* name;
        bool noteSounds;
        void (*write) (Instance&);
    };

    void PrintTo (const HostileSequence& c, std::ostream* os) { *os << c.name; }

    void midi (Instance& i, std::int64_t frame, std::vector<std::uint8_t> bytes)
    {
        i.append (frame, i.urids().map (LV2_MIDI__MidiEvent), bytes.data(), static_cast<std::uint32_t> (bytes.size()));
    }

    void goodNote (Instance& i) { midi (i, 0, { 0x90, 60, 100 }); }

    // A time:Position object with one property: key, value type and value bytes.
    void position (Instance& i, const char* key, const char* type, const void* value, std::uint32_t size, std::uint32_t claimedSize)
    {
        std::vector<std::uint8_t> body (sizeof (LV2_Atom_Object_Body) + sizeof (LV2_Atom_Property_Body) + ((size + 7u) & ~7u), 0);
        auto* object = reinterpret_cast<LV2_Atom_Object_Body*> (body.data());
        object->otype = i.urids().map (LV2_TIME__Position);
        auto* property = reinterpret_cast<LV2_Atom_Property_Body*> (object + 1);
        property->key = i.urids().map (key);
        property->value.type = i.urids().map (type);
        property->value.size = claimedSize;
        std::memcpy (property + 1, value, size);
        i.append (0, i.urids().map (LV2_ATOM__Object), body.data(), static_cast<std::uint32_t> (body.size()));
    }

    const HostileSequence hostileSequences[] {
        { "system_exclusive", true, [] (Instance& i) { midi (i, 0, { 0xf0, 1, 2, 3, 4, 5, 6, 0xf7 }); goodNote (i); } },
        { "empty_midi", true, [] (Instance& i) { midi (i, 0, {}); goodNote (i); } },
        { "status_alone", true, [] (Instance& i) { midi (i, 0, { 0x90 }); goodNote (i); } },
        { "data_byte_first", true, [] (Instance& i) { midi (i, 0, { 60, 100, 0x90 }); goodNote (i); } },
        { "note_off_without_note", true, [] (Instance& i) { midi (i, 0, { 0x80, 61, 0 }); goodNote (i); } },
        { "before_the_block", true, [] (Instance& i) { midi (i, -1000, { 0x90, 60, 100 }); } },
        { "after_the_block", true, [] (Instance& i) { midi (i, std::int64_t { 1 } << 40, { 0x90, 60, 100 }); } },
        { "unknown_type", true, [] (Instance& i) { i.append (0, i.urids().map (LV2_ATOM__Int), "\1\2\3\4", 4); goodNote (i); } },
        { "tempo_not_a_number", true, [] (Instance& i) { const float t = nan; position (i, LV2_TIME__beatsPerMinute, LV2_ATOM__Float, &t, 4, 4); goodNote (i); } },
        { "tempo_of_the_wrong_size", true, [] (Instance& i) { const double t = 90.0; position (i, LV2_TIME__beatsPerMinute, LV2_ATOM__Double, &t, 8, 2); goodNote (i); } },
        { "property_past_the_object", true, [] (Instance& i) { const float t = 90.0f; position (i, LV2_TIME__beatsPerMinute, LV2_ATOM__Float, &t, 4, 4000); goodNote (i); } },
        { "event_past_the_sequence", false, [] (Instance& i)
          {
              goodNote (i);
              auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (reinterpret_cast<std::uint8_t*> (i.input().data()));
              auto* first = reinterpret_cast<LV2_Atom_Event*> (seq + 1);
              first->body.size = 1u << 30;
          } },
        { "wrong_sequence_type", false, [] (Instance& i)
          {
              goodNote (i);
              reinterpret_cast<LV2_Atom_Sequence*> (i.input().data())->atom.type = i.urids().map (LV2_ATOM__Tuple);
          } },
        { "short_sequence", false, [] (Instance& i)
          {
              goodNote (i);
              reinterpret_cast<LV2_Atom_Sequence*> (i.input().data())->atom.size = 4;
          } },
    };

    class HostileEvents : public LilvInstance, public ::testing::WithParamInterface<HostileSequence>
    {
    };

    TEST_P (HostileEvents, AreSteppedOverWithinTheSequence)
    {
        instance.activate();
        instance.runRaw (256, [&] (std::vector<std::uint64_t>&) { GetParam().write (instance); });
        Samples heard;
        for (int b = 0; b < 8; ++b)
        {
            instance.run (256);
            heard.insert (heard.end(), instance.left().begin(), instance.left().begin() + 256);
        }
        for (const float sample : heard)
            ASSERT_TRUE (std::isfinite (sample));
        EXPECT_EQ (energyOf (heard) > 1.0e-4, GetParam().noteSounds);
    }

    INSTANTIATE_TEST_SUITE_P (Lilv, HostileEvents, ::testing::ValuesIn (hostileSequences), CaseName());

    // Zero frames change nothing that sounds; a block far larger than the host announced plays.
    TEST_F (LilvInstance, TakesZeroFrameAndHugeBlocks)
    {
        instance.activate();
        instance.run (0, { noteOn (60) });
        instance.control (knob::cutoff) = 0.9f;
        instance.run (0);
        EXPECT_EQ (fieldsOf (instance.savedRecord()).values[knob::cutoff], 0.9f);

        constexpr std::uint32_t huge = 1u << 20;
        instance.setBlockSize (huge);
        instance.run (huge, { noteOn (60) });
        double energy = 0.0;
        for (std::uint32_t i = 0; i < huge; ++i)
        {
            ASSERT_TRUE (std::isfinite (instance.left()[i])) << i;
            energy += static_cast<double> (instance.left()[i]) * instance.left()[i];
        }
        EXPECT_GT (energy, 1.0);
    }

    // The host's tempo reaches the Reactor as the other formats' play head gives it.
    TEST_F (LilvInstance, TheHostsTempoIsTheReactorsTempo)
    {
        const Node preset (world.uri (std::string (pluginUri) + "/programs/001"));
        ASSERT_TRUE (instance.applyPreset (preset.get()));
        instance.activate();

        const float bpm = 87.0f;
        instance.runRaw (64, [&] (std::vector<std::uint64_t>&) { position (instance, LV2_TIME__beatsPerMinute, LV2_ATOM__Float, &bpm, 4, 4); });
        auto steps = heldNote (64);
        steps.insert (steps.begin(), Step { 64, {}, {} });
        auto played = play (instance, std::vector<Step> (steps.begin() + 1, steps.end()));

        const auto expected = playReference (steps, [] (Reactor& r) { r.loadProgram (0); }, 87.0);
        const auto atDefault = playReference (steps, [] (Reactor& r) { r.loadProgram (0); });
        const Samples expectedAfterFirst (expected.begin() + 128, expected.end());
        const Samples defaultAfterFirst (atDefault.begin() + 128, atDefault.end());
        EXPECT_EQ (differenceOf (played, expectedAfterFirst).count, 0u);
        EXPECT_GT (differenceOf (played, defaultAfterFirst).count, 0u) << "the program does not follow the tempo";
    }

    // Notes, port changes and the transport in one block, and a block without: nothing allocated,
    // nothing locked.
    TEST_F (LilvInstance, RunAllocatesAndLocksNothing)
    {
        instance.activate();
        instance.run (256);
        const std::vector<MidiEvent> notes { noteOn (60, 3), { 7, { 0xe0, 0, 90 } }, { 9, { 0xb0, 1, 64 } }, noteOff (60, 200) };

        long allocations = 0, locks = 0;
        for (int b = 0; b < 16; ++b)
        {
            instance.control (b % parameterCount) = 0.25f + 0.01f * static_cast<float> (b);
            const float bpm = 100.0f + static_cast<float> (b);
            // The sequence is written before the scope: only the instance's run is counted.
            instance.runRaw (0, [&] (std::vector<std::uint64_t>&) {});
            for (const auto& e : notes)
                midi (instance, e.frame, e.bytes);
            position (instance, LV2_TIME__beatsPerMinute, LV2_ATOM__Float, &bpm, 4, 4);

            const Counting counting;
            lilv_instance_run (instance.raw(), 256);
            allocations += counting.allocations();
            locks += counting.locks();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);
    }

    // Deactivated and activated again, the instance starts from silence with the values it has.
    TEST_F (LilvInstance, ActivatingAgainStartsFromSilence)
    {
        instance.activate();
        play (instance, heldNote (8));
        instance.deactivate();
        instance.activate();
        Samples after;
        for (int b = 0; b < 4; ++b)
        {
            instance.run (256);
            after.insert (after.end(), instance.left().begin(), instance.left().begin() + 256);
        }
        EXPECT_LT (energyOf (after), 1.0e-12);
    }

    // A new rate through the options interface, while active, starts the instance again at it,
    // as a new rate prepares the processor in the other formats; a rate it cannot take is refused.
    TEST_F (LilvInstance, ANewRateStartsTheInstanceAgainAtIt)
    {
        instance.activate();
        play (instance, heldNote (4));

        const auto* options = static_cast<const LV2_Options_Interface*> (lilv_instance_get_extension_data (instance.raw(), LV2_OPTIONS__interface));
        ASSERT_NE (options, nullptr);
        float rate = 96000.0f;
        const LV2_Options_Option given[] {
            { LV2_OPTIONS_INSTANCE, 0, instance.urids().map (LV2_PARAMETERS__sampleRate), sizeof (float), instance.urids().map (LV2_ATOM__Float), &rate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        EXPECT_EQ (options->set (lilv_instance_get_handle (instance.raw()), given), static_cast<std::uint32_t> (LV2_OPTIONS_SUCCESS));

        const auto steps = heldNote (16);
        const auto played = play (instance, steps);
        const auto expected = playReference (steps, [] (Reactor&) {}, std::nullopt, 96000.0);
        EXPECT_EQ (differenceOf (played, expected).count, 0u);

        rate = std::numeric_limits<float>::quiet_NaN();
        EXPECT_NE (options->set (lilv_instance_get_handle (instance.raw()), given), static_cast<std::uint32_t> (LV2_OPTIONS_SUCCESS));
    }

    // A session as jalv and Ardour save it (the ports and the state) restores another instance
    // exactly: the same record, the controls within what lilv keeps of a float (8 decimals).
    TEST_F (LilvInstance, ASavedSessionRestoresAnotherInstanceExactly)
    {
        ASSERT_TRUE (instance.restoreRecord (bytesOf (irregularState())));
        instance.control (7) = 0.625f;
        instance.control (firstMatrixIndex + 1) = -0.123456789f;
        instance.activate();
        instance.run (64);
        const auto record = instance.savedRecord();

        const juce::TemporaryFile folder;
        ASSERT_TRUE (instance.saveSession (folder.getFile().getFullPathName().toStdString()));

        Instance other (world);
        ASSERT_TRUE (other.made());
        ASSERT_TRUE (other.restoreSession (folder.getFile().getFullPathName().toStdString()));
        other.activate();
        other.run (64);
        EXPECT_EQ (other.savedRecord(), record);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_NEAR (other.control (i), instance.control (i), 1.0e-8f) << i;
        folder.getFile().deleteRecursively();
    }

    // A session saved with the bundle JUCE's LV2 client built (its base-64 state property and its
    // "enabled" and "freeWheeling" ports) restores the program, the values, the language and the
    // width it was saved with.
    TEST_F (LilvInstance, ASessionOfJucesLv2ClientRestores)
    {
        const juce::File fixtures (juce::String (DORVA_LV2_FIXTURES));
        ASSERT_TRUE (instance.restoreSession (fixtures.getChildFile ("juce-session.lv2").getFullPathName().toStdString()));
        instance.activate();
        instance.run (64);

        juce::MemoryBlock expected;
        ASSERT_TRUE (fixtures.getChildFile ("juce-session.record").loadFileAsData (expected));
        EXPECT_EQ (instance.savedRecord(), expected);
        const auto fields = fieldsOf (instance.savedRecord());
        EXPECT_EQ (fields.program, 42);
        EXPECT_EQ (fields.english, 1);
        EXPECT_EQ (fields.editorWidth, 1357);
    }

    // A learned controller, as a host keeps it in a session: the restored state's controller
    // moves its parameter, the saved state holds the value and the map, and a fresh instance
    // restored from it is moved by the controller too.
    TEST_F (LilvInstance, AStatesLearnedControllerMovesItsParameterAndStaysWithTheState)
    {
        constexpr std::uint8_t learned = 22;
        SavedState::Fields state;
        state.controllers[learned] = static_cast<std::int8_t> (knob::drive);
        const auto record = SavedState::encodeSounds (state);

        ASSERT_TRUE (instance.restoreRecord (juce::MemoryBlock (record.data(), record.size())));
        instance.activate();
        instance.run (64, { { 0, { 0xb0, learned, 127 } } });
        const auto saved = instance.savedRecord();
        ASSERT_EQ (saved.getSize(), static_cast<std::size_t> (SavedState::soundsSize));
        const auto held = SavedState::read (saved.getData(), saved.getSize());
        EXPECT_EQ (held->values[knob::drive], 1.0f);
        EXPECT_EQ (held->controllers[learned], knob::drive);

        Instance fresh (world);
        ASSERT_TRUE (fresh.made());
        ASSERT_TRUE (fresh.restoreRecord (saved));
        fresh.activate();
        fresh.run (64, { { 0, { 0xb0, learned, 0 } } });
        EXPECT_EQ (fieldsOf (fresh.savedRecord()).values[knob::drive], 0.0f);
    }

    // Values whose normalised form rounds them come back bit for bit through lilv's restore.
    TEST_F (LilvInstance, ARestoredStateIsSavedAgainBitForBit)
    {
        SavedState::Fields state;
        state.values = record::roundingPatch();
        ASSERT_TRUE (instance.restoreRecord (bytesOf (state)));
        instance.activate();
        instance.run (64);

        const auto held = fieldsOf (instance.savedRecord());
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (bits (held.values[i]), bits (state.values[i])) << "parameter " << i;
    }
}
