#include "ReactorProbe.h"
#include "CaseName.h"
#include "ReactorFixture.h"

using namespace dorva;

// Last-note priority: which note the voice plays after a sequence of presses and releases.

namespace
{
    struct Key
    {
        enum Kind { press, release, silentPress, allNotesOff } kind;
        int note = 0;
        int velocity = 100;
    };

    struct NoteCase
    {
        const char* name;
        std::vector<Key> keys;
        std::vector<int> held;      // the stack afterwards, oldest first
        bool gate;
        int playing;                // the note the voice aims at
        int velocityOf;             // the velocity the voice carries
        bool lastKeyRestarted;      // the last key started the voice again
    };

    void PrintTo (const NoteCase& c, std::ostream* os) { *os << c.name; }

    juce::MidiMessage messageFor (const Key& key)
    {
        switch (key.kind)
        {
            case Key::press:       return noteOn (key.note, key.velocity);
            case Key::release:     return noteOff (key.note);
            case Key::silentPress: return noteOn (key.note, 0);
            case Key::allNotesOff: return juce::MidiMessage::allNotesOff (1);
        }
        return {};
    }

    class NoteLogic : public ReactorFixture, public ::testing::WithParamInterface<NoteCase>
    {
    protected:
        void SetUp() override
        {
            // A short ENV time constant shows whether a key restarted the voice.
            reactor.parameter (knob::envTime).setValueNotifyingHost (0.0f);
            ReactorFixture::SetUp();
        }

        static constexpr int gapBetweenKeys = 64;
    };

    TEST_P (NoteLogic, FollowsTheMostRecentHeldNote)
    {
        const auto& c = GetParam();

        for (const auto& key : c.keys)
        {
            process (gapBetweenKeys);
            process (1, { { 0, messageFor (key) } });
        }

        const auto& engine = ReactorProbe::engine (reactor);
        std::vector<int> held (ReactorProbe::heldNotes (reactor).notes.begin(), ReactorProbe::heldNotes (reactor).notes.begin() + ReactorProbe::heldNotes (reactor).count);
        EXPECT_EQ (held, c.held);
        EXPECT_EQ (engine.gate, c.gate);
        EXPECT_EQ (engine.targetNote, static_cast<double> (c.playing));
        EXPECT_EQ (engine.velocity, static_cast<double> (static_cast<float> (c.velocityOf) / 127.0f));
        EXPECT_EQ (engine.envLevel > 0.99, c.lastKeyRestarted);
        if (c.lastKeyRestarted)
        {
            EXPECT_TRUE (engine.attacking);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, NoteLogic, ::testing::Values (
        NoteCase { "single_press", { { Key::press, 60, 90 } }, { 60 }, true, 60, 90, true },
        NoteCase { "release_ends_the_note", { { Key::press, 60, 90 }, { Key::release, 60 } }, {}, false, 60, 90, false },
        NoteCase { "release_of_top_returns_to_older_note",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::release, 64 } }, { 60 }, true, 60, 40, true },
        NoteCase { "then_releasing_the_older_note_ends_it",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::release, 64 }, { Key::release, 60 } }, {}, false, 60, 40, false },
        NoteCase { "release_of_older_note_changes_nothing",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::release, 60 } }, { 64 }, true, 64, 110, false },
        NoteCase { "then_releasing_the_top_ends_it",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::release, 60 }, { Key::release, 64 } }, {}, false, 64, 110, false },
        NoteCase { "velocity_zero_is_a_release",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::silentPress, 64 } }, { 60 }, true, 60, 40, true },
        NoteCase { "pressing_a_held_note_moves_it_to_the_top",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::press, 60, 70 } }, { 64, 60 }, true, 60, 70, true },
        NoteCase { "all_notes_off_releases",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::allNotesOff } }, {}, false, 64, 110, false },
        NoteCase { "note_offs_after_all_notes_off_do_nothing",
                   { { Key::press, 60, 40 }, { Key::press, 64, 110 }, { Key::allNotesOff }, { Key::release, 64 }, { Key::release, 60 } }, {}, false, 64, 110, false },
        NoteCase { "release_of_a_note_never_held_does_nothing",
                   { { Key::press, 60, 40 }, { Key::release, 61 } }, { 60 }, true, 60, 40, false },
        NoteCase { "legato_press_restarts_towards_the_new_note",
                   { { Key::press, 60, 40 }, { Key::press, 67, 20 } }, { 60, 67 }, true, 67, 20, true }),
        CaseName());

    TEST_F (ReactorFixture, EventsOnEveryChannelActAlike)
    {
        process (1, { { 0, juce::MidiMessage::noteOn (16, 50, static_cast<juce::uint8> (127)) } });
        EXPECT_TRUE (ReactorProbe::engine (reactor).gate);
        EXPECT_EQ (ReactorProbe::engine (reactor).targetNote, 50.0);
        process (1, { { 0, juce::MidiMessage::noteOff (9, 50) } });
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
    }

    TEST_F (ReactorFixture, PrepareForgetsHeldNotesButKeepsVelocities)
    {
        send ({ noteOn (60, 127), noteOn (64, 64) });
        reactor.prepareToPlay (48000.0, 512);
        EXPECT_EQ (ReactorProbe::heldNotes (reactor).count, 0);
        EXPECT_FLOAT_EQ (ReactorProbe::noteVelocity (reactor)[60], 1.0f);

        send ({ noteOff (64) });
        EXPECT_FALSE (ReactorProbe::engine (reactor).gate);
    }
}
