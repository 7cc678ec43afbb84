#pragma once

// Raw, malformed MIDI played into a hosted build of the instrument on a fresh instance in a
// child process (so that a crash fails the case and says so), then ordinary playing: every
// block finite and within the ceiling, and a held note that must be heard.

#include "OutputCeiling.h"
#include "PlayedBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dorva::rawmidi
{
    using Bytes = std::vector<juce::uint8>;
    using Loader = std::unique_ptr<juce::AudioPluginInstance> (*) (double rate, int block);

    inline constexpr double rate = 48000.0;
    inline constexpr int block = 256;
    inline constexpr float audible = 0.01f;

    // For every channel-message kind on channels 1 and 16: data bytes of 0x80 and above in
    // each place, and the message cut to its status or its first data byte.
    inline std::vector<Bytes> malformedMessages()
    {
        std::vector<Bytes> list;
        for (juce::uint8 kind = 0x80; kind < 0xf0; kind = static_cast<juce::uint8> (kind + 0x10))
            for (const juce::uint8 channel : { juce::uint8 (0), juce::uint8 (15) })
            {
                const auto status = static_cast<juce::uint8> (kind | channel);
                for (const juce::uint8 high : { juce::uint8 (0x80), juce::uint8 (0x81), juce::uint8 (0xff) })
                {
                    list.push_back ({ status, high, 0x64 });
                    list.push_back ({ status, 0x3c, high });
                    list.push_back ({ status, high, high });
                }
                list.push_back ({ status });
                list.push_back ({ status, 0x3c });
            }
        return list;
    }

    struct Session
    {
        explicit Session (juce::AudioPluginInstance& p) : plugin (p) {}

        juce::AudioPluginInstance& plugin;
        juce::AudioBuffer<float> buffer { 2, block };
        juce::MidiBuffer midi;
        std::string fault;
        float loudest = 0.0f;

        void add (const Bytes& bytes, int at) { midi.addEvent (bytes.data(), static_cast<int> (bytes.size()), at); }

        void play()
        {
            const auto played = playBlock (plugin, buffer, midi, block, output::ceiling);
            loudest = played.loudest;
            if (fault.empty())
                fault = played.fault;
        }
    };

    // Each malformed message in a block of its own, after a held note.
    inline void oneByOne (Session& s)
    {
        s.add ({ 0x90, 0x3c, 0x64 }, 0);
        for (const auto& bytes : malformedMessages())
        {
            s.add (bytes, block / 2);
            s.play();
        }
    }

    // All of them at once, many times over at random places, mixed with whole notes.
    inline void storm (Session& s)
    {
        juce::Random random (15);
        const auto messages = malformedMessages();

        for (int b = 0; b < 40; ++b)
        {
            for (int e = 0; e < 500; ++e)
            {
                const auto note = static_cast<juce::uint8> (random.nextInt (128));
                if (e % 5 == 0)
                    s.add ({ static_cast<juce::uint8> (0x90 | (e % 16)), note, 0x70 }, random.nextInt (block));
                else if (e % 5 == 1)
                    s.add ({ static_cast<juce::uint8> (0x80 | (e % 16)), note, 0x00 }, random.nextInt (block));
                else
                    s.add (messages[static_cast<std::size_t> (random.nextInt (static_cast<int> (messages.size())))],
                           random.nextInt (block));
            }
            s.play();
        }
    }

    struct Case
    {
        const char* name;
        void (*misbehave) (Session&);
    };

    inline void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    inline const Case cases[] { { "each_malformed_message_alone", oneByOne }, { "a_storm_mixed_with_notes", storm } };

    // The child's whole life: load, play the raw messages, then a note after all notes off.
    [[noreturn]] inline void run (Loader load, void (*misbehave) (Session&))
    {
        auto plugin = load (rate, block);
        if (plugin == nullptr)
        {
            std::fputs ("could not load the plug-in\n", stderr);
            std::exit (2);
        }

        plugin->prepareToPlay (rate, block);
        Session session (*plugin);
        misbehave (session);

        session.add ({ 0xb0, 0x7b, 0x00 }, 0); // all notes off
        session.add ({ 0xe0, 0x00, 0x40 }, 0); // the wheel back in the middle
        for (int b = 0; b < 100; ++b)
            session.play();

        session.add ({ 0x90, 0x3c, 0x64 }, 0);
        float heard = 0.0f;
        for (int b = 0; b < 100; ++b)
        {
            session.play();
            heard = std::max (heard, session.loudest);
        }

        if (session.fault.empty() && heard < audible)
            session.fault = "the held note is not heard: peak " + std::to_string (heard);

        plugin->releaseResources();
        plugin.reset();

        if (! session.fault.empty())
        {
            std::fprintf (stderr, "%s\n", session.fault.c_str());
            std::exit (1);
        }
        std::exit (0);
    }
}
