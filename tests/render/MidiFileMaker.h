#pragma once

// Standard MIDI Files made for a test with JUCE's MidiFile, each track a list of events at
// ticks of the file's time base.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace dorva
{
    struct TickedEvent
    {
        int tick = 0;
        juce::MidiMessage message;
    };

    using Track = std::vector<TickedEvent>;

    inline constexpr int ticksPerQuarter = 960;

    inline juce::MidiMessage tempoOf (double bpm)
    {
        constexpr double microsecondsPerMinute = 60.0e6;
        return juce::MidiMessage::tempoMetaEvent (juce::roundToInt (microsecondsPerMinute / bpm));
    }

    inline juce::MidiMessage noteOnOf (int note, int velocity = 100)
    {
        return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
    }

    inline juce::MidiMessage noteOffOf (int note)
    {
        return juce::MidiMessage::noteOff (1, note);
    }

    struct SmpteBase
    {
        int framesPerSecond;
        int ticksPerFrame;
    };

    // Writes a file of the given format (0 or 1 as the tool plays; 2 to see it refused), timed
    // in ticks per quarter note, or in SMPTE frames when smpte is given.
    inline bool writeMidiFile (const juce::File& file, int format, const std::vector<Track>& tracks,
                               const SmpteBase* smpte = nullptr)
    {
        juce::MidiFile midi;

        if (smpte != nullptr)
            midi.setSmpteTimeFormat (smpte->framesPerSecond, smpte->ticksPerFrame);
        else
            midi.setTicksPerQuarterNote (ticksPerQuarter);

        for (const auto& track : tracks)
        {
            juce::MidiMessageSequence sequence;

            for (const auto& e : track)
                sequence.addEvent (e.message, e.tick);

            sequence.sort();
            midi.addTrack (sequence);
        }

        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && midi.writeTo (out, format);
    }
}
