#include "MidiFileReading.h"

#include "InputFile.h"

namespace dorva
{
    namespace
    {
        constexpr int independentSequencesFormat = 2;

        MidiFileReading failure (const juce::File& file, const std::string& why)
        {
            return { std::nullopt, "cannot read '" + file.getFullPathName().toStdString() + "': " + why };
        }
    }

    MidiFileReading readMidiFile (const juce::File& file)
    {
        if (const auto why = whyNotAFile (file))
            return failure (file, *why);

        juce::FileInputStream stream (file);

        if (! stream.openedOk())
            return failure (file, stream.getStatus().getErrorMessage().toStdString());

        juce::MidiFile midi;
        int format = 0;

        if (! midi.readFrom (stream, false, &format))
            return failure (file, "not a Standard MIDI File, or a damaged one");

        if (format == independentSequencesFormat)
            return failure (file, "MIDI file format 2 (independent sequences) is not supported, only formats 0 and 1");

        if (midi.getTimeFormat() == 0)
            return failure (file, "the MIDI file has no time division");

        midi.convertTimestampTicksToSeconds();

        juce::MidiMessageSequence merged;

        for (int track = 0; track < midi.getNumTracks(); ++track)
            merged.addSequence (*midi.getTrack (track), 0.0);

        return { performanceFromSequence (merged), {} };
    }
}
