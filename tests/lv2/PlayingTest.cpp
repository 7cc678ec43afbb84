#include "../common/SinePatch.h"
#include "HostedBundle.h"
#include "Patch.h"

#include <cmath>

using namespace dorva;

// Playing the hosted LV2 instrument: the parameters travel as LV2 patch messages and the notes as
// MIDI events in the atom sequence.

namespace
{
    class HostedLv2Sine : public SineOn<HostedBundle>
    {
    };

    TEST_F (HostedLv2Sine, AHeldNoteSoundsAtItsPitch)
    {
        render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)) });
        render (secondOfBlocks);
        EXPECT_GT (peak(), 0.1);
        EXPECT_NEAR (cents (measuredHz(), noteHz), 0.0, 0.05);
    }

    TEST_F (HostedLv2Sine, ThePitchWheelAtTheTopRaisesByJustUnderTwoSemitones)
    {
        render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)),
                     juce::MidiMessage::pitchWheel (1, 16383) });
        render (secondOfBlocks);
        // 8191/4096 semitones lies 0.024 cents below two: the tolerance tells them apart.
        EXPECT_NEAR (cents (measuredHz(), noteHz), 100.0 * 8191.0 / 4096.0, 0.01);
    }

    TEST_F (HostedLv2Sine, TheNoteOffEndsTheNote)
    {
        render (4, { juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)) });
        render (secondOfBlocks / 4, { juce::MidiMessage::noteOff (1, note) });
        render (4);
        EXPECT_LT (peak(), 1.0e-4);
    }
}
