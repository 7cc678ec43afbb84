#include "../common/TempoHead.h"
#include "../common/CaseName.h"
#include "../common/OutputCeiling.h"
#include "../common/PlayedBlock.h"
#include "HostedPlugin.h"
#include "HostedState.h"
#include "Parameters.h"
#include "Patch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace dorva;

// A DAW that misbehaves: a broken tempo, automation lanes writing values that are not numbers
// or lie outside 0 to 1, every parameter moving every block, floods of MIDI, odd rates and
// block sizes. Each case runs a fresh instance of the built module in a child process, so
// that a crash fails that case and says so. After the hostile part every block is checked
// (finite, within the ceiling), then the saved record, then ordinary playing: the defaults
// again and a held note that must be heard.

namespace
{
    constexpr float audible = 0.01f;
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // What the child reports: nothing when all went well, else the first thing that did not.
    struct Session
    {
        juce::AudioPluginInstance& plugin;
        TempoHead& head;
        int block;
        juce::Random random { 8 };
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        std::string fault;
        float loudest = 0.0f;

        Session (juce::AudioPluginInstance& p, TempoHead& h, int blockSize)
            : plugin (p), head (h), block (blockSize), buffer (2, blockSize) {}

        void fail (const std::string& what)
        {
            if (fault.empty())
                fault = what;
        }

        // One block with whatever is in midi; the output is checked and midi emptied.
        void play()
        {
            const auto played = playBlock (plugin, buffer, midi, block, output::ceiling);
            loudest = played.loudest;
            if (! played.fault.empty())
                fail (played.fault);
        }

        void playFor (double seconds)
        {
            const int blocks = std::max (1, static_cast<int> (seconds * 48000.0) / block);
            for (int b = 0; b < blocks && fault.empty(); ++b)
                play();
        }

        void writeAll (float normalised)
        {
            for (int i = 0; i < parameterCount; ++i)
                plugin.getParameters()[i]->setValue (normalised);
        }
    };

    struct HostileCase
    {
        const char* name;
        double rate;
        int block;
        std::function<void (Session&)> misbehave;
    };

    void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }

    // A tempo for a while with a note held, then back to 120.
    std::function<void (Session&)> tempo (double bpm)
    {
        return [bpm] (Session& s)
        {
            s.midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
            s.head.bpm = bpm;
            s.playFor (0.5);
            s.head.bpm = 120.0;
            s.playFor (0.2);
        };
    }

    // Every parameter written the same normalised value while a note plays.
    std::function<void (Session&)> everyParameter (float normalised)
    {
        return [normalised] (Session& s)
        {
            s.midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
            s.play();
            s.writeAll (normalised);
            s.playFor (0.5);
        };
    }

    // All 96 parameters to random values every block, with notes, bends and wheels.
    void randomAutomation (Session& s)
    {
        for (int b = 0; b < 200 && s.fault.empty(); ++b)
        {
            for (int i = 0; i < parameterCount; ++i)
                s.plugin.getParameters()[i]->setValue (s.random.nextFloat());

            const int at = s.random.nextInt (s.block);
            switch (s.random.nextInt (4))
            {
                case 0: s.midi.addEvent (juce::MidiMessage::noteOn (1, s.random.nextInt (128), static_cast<juce::uint8> (1 + s.random.nextInt (127))), at); break;
                case 1: s.midi.addEvent (juce::MidiMessage::noteOff (1, s.random.nextInt (128)), at); break;
                case 2: s.midi.addEvent (juce::MidiMessage::pitchWheel (1, s.random.nextBool() ? 0 : 16383), at); break;
                default: s.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, s.random.nextBool() ? 0 : 127), at); break;
            }
            s.play();
        }
    }

    // Thousands of notes, bends and wheels in one block, then the same again.
    void midiFlood (Session& s)
    {
        for (int round = 0; round < 2; ++round)
        {
            for (int e = 0; e < 5000; ++e)
            {
                const int at = s.random.nextInt (s.block);
                const int note = s.random.nextInt (128);
                switch (e % 4)
                {
                    case 0: s.midi.addEvent (juce::MidiMessage::noteOn (1 + e % 16, note, static_cast<juce::uint8> (127)), at); break;
                    case 1: s.midi.addEvent (juce::MidiMessage::noteOff (1 + e % 16, note), at); break;
                    case 2: s.midi.addEvent (juce::MidiMessage::pitchWheel (1, s.random.nextInt (16384)), at); break;
                    default: s.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, s.random.nextInt (128)), at); break;
                }
            }
            s.play();
        }
        s.playFor (0.2);
    }

    // Held notes with the echo and the wheels at their ends, at the case's rate and block.
    void oddRate (Session& s)
    {
        s.midi.addEvent (juce::MidiMessage::noteOn (1, 24, static_cast<juce::uint8> (127)), 0);
        s.midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
        s.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
        s.plugin.getParameters()[knob::time]->setValue (1.0f);
        s.plugin.getParameters()[knob::echoFb]->setValue (1.0f);
        s.plugin.getParameters()[knob::width]->setValue (1.0f);
        s.playFor (0.5);
    }

    // The record the instrument saves: the right size and version, finite values in range.
    void checkRecord (Session& s)
    {
        const auto record = recordOf (s.plugin);
        if (record.getSize() != recordSize)
            return s.fail ("no saved record");

        const auto fields = record::fieldsOf (record);
        if (fields.version != SavedState::currentVersion)
            return s.fail ("saved record of version " + std::to_string (fields.version));

        for (int i = 0; i < parameterCount; ++i)
        {
            const float value = fields.values[i];
            if (! std::isfinite (value) || value < parameterMinimum (i) || value > parameterMaximum (i))
                return s.fail ("saved value " + std::to_string (value) + " of parameter " + std::to_string (i));
        }
    }

    // The defaults again and a note held: it must be heard.
    void playOrdinarily (Session& s)
    {
        for (int i = 0; i < parameterCount; ++i)
        {
            auto* parameter = s.plugin.getParameters()[i];
            parameter->setValue (parameter->getDefaultValue());
        }

        s.head.bpm = 120.0;
        s.midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        s.midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
        s.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 0);
        s.play();
        s.playFor (0.3);

        s.midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
        float heard = 0.0f;
        for (int b = 0; b < std::max (1, 24000 / s.block) && s.fault.empty(); ++b)
        {
            s.play();
            heard = std::max (heard, s.loudest);
        }

        if (heard < audible)
            s.fail ("the held note is not heard: peak " + std::to_string (heard));
    }

    // The child's whole life: load, misbehave, check; its exit code says how it went.
    [[noreturn]] void runCase (const HostileCase& c)
    {
        auto plugin = loadBuiltPlugin (c.rate, c.block);
        if (plugin == nullptr)
        {
            std::fputs ("could not load the module\n", stderr);
            std::exit (2);
        }

        TempoHead head;
        head.playing = true;
        plugin->setPlayHead (&head);
        plugin->prepareToPlay (c.rate, c.block);

        Session session (*plugin, head, c.block);
        c.misbehave (session);
        if (session.fault.empty())
            checkRecord (session);
        if (session.fault.empty())
            playOrdinarily (session);

        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
        plugin.reset();

        if (! session.fault.empty())
        {
            std::fprintf (stderr, "%s\n", session.fault.c_str());
            std::exit (1);
        }
        std::exit (0);
    }

    class HostileHost : public ::testing::TestWithParam<HostileCase>
    {
    };

    TEST_P (HostileHost, SurvivesAndPlaysOn)
    {
        EXPECT_EXIT (runCase (GetParam()), ::testing::ExitedWithCode (0), "");
    }

    INSTANTIATE_TEST_SUITE_P (Vst3, HostileHost, ::testing::Values (
        HostileCase { "tempo_nan", 48000.0, 512, tempo (notANumber) },
        HostileCase { "tempo_plus_infinity", 48000.0, 512, tempo (infinity) },
        HostileCase { "tempo_minus_infinity", 48000.0, 512, tempo (-infinity) },
        HostileCase { "tempo_zero", 48000.0, 512, tempo (0.0) },
        HostileCase { "tempo_negative", 48000.0, 512, tempo (-140.0) },
        HostileCase { "tempo_huge", 48000.0, 512, tempo (1.0e300) },
        HostileCase { "parameters_nan", 48000.0, 512, everyParameter (std::numeric_limits<float>::quiet_NaN()) },
        HostileCase { "parameters_plus_infinity", 48000.0, 512, everyParameter (std::numeric_limits<float>::infinity()) },
        HostileCase { "parameters_minus_infinity", 48000.0, 512, everyParameter (-std::numeric_limits<float>::infinity()) },
        HostileCase { "parameters_below_0", 48000.0, 512, everyParameter (-0.5f) },
        HostileCase { "parameters_above_1", 48000.0, 512, everyParameter (1.5f) },
        HostileCase { "random_automation_every_block", 44100.0, 256, randomAutomation },
        HostileCase { "thousands_of_events_in_a_block", 48000.0, 512, midiFlood },
        HostileCase { "rate_8000_block_1", 8000.0, 1, oddRate },
        HostileCase { "rate_11025_block_7", 11025.0, 7, oddRate },
        HostileCase { "rate_384000_block_8192", 384000.0, 8192, oddRate },
        HostileCase { "rate_192000_block_333", 192000.0, 333, oddRate }),
        CaseName());
}
