#include "ReactorProbe.h"
#include "CaseName.h"
#include "ReactorFixture.h"

#include <vector>

using namespace dorva;

// Raw MIDI as a broken controller, a corrupt file or a careless host sends it: a channel
// message with a data byte of 0x80 or above, or cut short, never reaches the voice, and the
// note bookkeeping stays within its arrays. Whole channel messages still act.

namespace
{
    struct RawCase
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        std::vector<int> held; // the stack afterwards, oldest first
        double pitchBend;
        double modWheel;
    };

    void PrintTo (const RawCase& c, std::ostream* os) { *os << c.name; }

    constexpr int heldNote = 60;
    constexpr int heldVelocity = 90;

    class MalformedMidi : public ReactorFixture, public ::testing::WithParamInterface<RawCase>
    {
    };

    // Note 60 is held when the raw message arrives at sample 3 of a block.
    TEST_P (MalformedMidi, OnlyWholeChannelMessagesReachTheVoice)
    {
        const auto& c = GetParam();
        send ({ noteOn (heldNote, heldVelocity) });

        buffer.setSize (2, 8, false, false, true);
        midi.clear();
        midi.addEvent (c.bytes.data(), static_cast<int> (c.bytes.size()), 3);
        reactor.processBlock (buffer, midi);

        const auto& held = ReactorProbe::heldNotes (reactor);
        EXPECT_EQ (std::vector<int> (held.notes.begin(), held.notes.begin() + held.count), c.held);

        const auto& engine = ReactorProbe::engine (reactor);
        EXPECT_EQ (engine.gate, ! c.held.empty());
        EXPECT_EQ (engine.targetNote, static_cast<double> (c.held.empty() ? heldNote : c.held.back()));
        EXPECT_EQ (engine.pitchBend, c.pitchBend);
        EXPECT_EQ (engine.modWheel, c.modWheel);
        EXPECT_EQ (ReactorProbe::noteVelocity (reactor)[heldNote], static_cast<float> (heldVelocity) / 127.0f);
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, MalformedMidi, ::testing::Values (
        RawCase { "note_on_129", { 0x90, 0x81, 0x64 }, { 60 }, 0.0, 0.0 },
        RawCase { "note_on_255_on_channel_16", { 0x9f, 0xff, 0x7f }, { 60 }, 0.0, 0.0 },
        RawCase { "note_on_velocity_128", { 0x90, 0x40, 0x80 }, { 60 }, 0.0, 0.0 },
        RawCase { "note_off_129", { 0x80, 0x81, 0x00 }, { 60 }, 0.0, 0.0 },
        RawCase { "note_off_of_the_held_note_with_velocity_255", { 0x80, 0x3c, 0xff }, { 60 }, 0.0, 0.0 },
        RawCase { "pitch_wheel_with_a_top_bit", { 0xe0, 0x00, 0x80 }, { 60 }, 0.0, 0.0 },
        RawCase { "mod_wheel_255", { 0xb0, 0x01, 0xff }, { 60 }, 0.0, 0.0 },
        RawCase { "all_notes_off_with_a_top_bit", { 0xb0, 0x7b, 0x80 }, { 60 }, 0.0, 0.0 },
        RawCase { "controller_number_129", { 0xb0, 0x81, 0x7f }, { 60 }, 0.0, 0.0 },
        RawCase { "program_change_255", { 0xc0, 0xff }, { 60 }, 0.0, 0.0 },
        RawCase { "status_alone", { 0x90 }, { 60 }, 0.0, 0.0 },
        RawCase { "note_off_without_velocity", { 0x80, 0x3c }, { 60 }, 0.0, 0.0 },
        RawCase { "pitch_wheel_without_its_second_byte", { 0xe0, 0x7f }, { 60 }, 0.0, 0.0 },
        RawCase { "whole_note_on", { 0x90, 0x40, 0x64 }, { 60, 64 }, 0.0, 0.0 },
        RawCase { "whole_note_off_of_the_held_note", { 0x8f, 0x3c, 0x00 }, {}, 0.0, 0.0 },
        RawCase { "whole_pitch_wheel_at_the_bottom", { 0xe0, 0x00, 0x00 }, { 60 }, -2.0, 0.0 },
        RawCase { "whole_mod_wheel_at_the_top", { 0xb0, 0x01, 0x7f }, { 60 }, 0.0, 1.0 }),
        CaseName());

    // Every note number a byte can carry, pressed and released with every velocity byte: the
    // voice only ever aims at a MIDI note, and the last whole press is the one it plays.
    TEST_F (MalformedMidi, NoByteValueLeavesTheNoteRange)
    {
        for (int note = 0; note < 256; ++note)
        {
            midi.clear();
            for (int velocity = 0; velocity < 256; velocity += 15)
            {
                const juce::uint8 on[] { 0x90, static_cast<juce::uint8> (note), static_cast<juce::uint8> (velocity) };
                const juce::uint8 off[] { 0x80, static_cast<juce::uint8> (note), static_cast<juce::uint8> (velocity) };
                midi.addEvent (on, 3, 0);
                midi.addEvent (off, 3, 1);
                midi.addEvent (on, 3, 2);
            }
            buffer.setSize (2, 4, false, false, true);
            reactor.processBlock (buffer, midi);

            const auto& engine = ReactorProbe::engine (reactor);
            ASSERT_GE (engine.targetNote, 0.0);
            ASSERT_LT (engine.targetNote, 128.0);
            ASSERT_LE (ReactorProbe::heldNotes (reactor).count, midiNoteCount);
        }

        const auto& held = ReactorProbe::heldNotes (reactor);
        ASSERT_GT (held.count, 0);
        EXPECT_EQ (held.notes[static_cast<std::size_t> (held.count - 1)], 127);
        EXPECT_EQ (ReactorProbe::engine (reactor).targetNote, 127.0);
    }
}
