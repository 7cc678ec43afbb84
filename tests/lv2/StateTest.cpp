#include "../common/StateRecord.h"
#include "HostedBundle.h"
#include "Lv2State.h"
#include "Parameters.h"

#include <cmath>

using namespace dorva;

// The saved state as an LV2 host keeps it (Lv2State.h): the control ports' values and our record,
// inside the host's text.

namespace
{
    class HostedBundleState : public HostedBundle
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> loadAnother()
        {
            auto other = loadBuiltLv2 (rate, block);
            EXPECT_NE (other, nullptr);
            return other;
        }
    };

    TEST_F (HostedBundleState, OurRecordIsWhatTheHostKeeps)
    {
        const auto text = lv2::hostState (*plugin);
        ASSERT_FALSE (lv2::literalIn (text).isEmpty()) << text;
        EXPECT_EQ (lv2::recordIn (text), record::bytesOf (Record()));
    }

    TEST_F (HostedBundleState, ValuesSetThroughTheHostRestoreAnotherInstance)
    {
        // Irregular normalised values, so that a value landing on the wrong parameter shows.
        for (int i = 0; i < parameterCount; ++i)
            parameter (i).setValueNotifyingHost (static_cast<float> (std::fmod (0.6180339887 * (i + 1), 1.0)));
        exchange();

        const auto text = lv2::hostState (*plugin);
        const auto saved = lv2::recordIn (text);
        ASSERT_EQ (saved.getSize(), record::size);

        for (int i = 0; i < parameterCount; ++i)
        {
            const float normalised = parameter (i).getValue();
            if (isMatrixIndex (i))
                EXPECT_NEAR (record::valueAt (saved, i), 2.0f * normalised - 1.0f, 2.0f * record::depthRounding) << i;
            else
                EXPECT_EQ (record::bitsOf (record::valueAt (saved, i)), record::bitsOf (normalised)) << i;
        }

        auto other = loadAnother();
        ASSERT_NE (other, nullptr);
        lv2::restore (*other, text);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        other->processBlock (buffer, midi);

        // The host's own values come back within what lilv keeps of its control ports (8 decimals).
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_NEAR (findParameter (*other, i)->getValue(), parameter (i).getValue(), 1.0e-7f) << i;

        // The record the other instance saves is the one it was given, byte for byte.
        EXPECT_EQ (lv2::recordIn (lv2::hostState (*other)), saved);
    }

    // A plug-in validator's check: a state set through the host gives the host its values at once, before
    // any block (JUCE's LV2 host reads the control ports back after a restore).
    TEST_F (HostedBundleState, AStateSetIsReadBackAtOnce)
    {
        auto other = loadAnother();
        ASSERT_NE (other, nullptr);
        for (int i = 0; i < parameterCount; ++i)
            findParameter (*other, i)->setValueNotifyingHost (static_cast<float> (std::fmod (0.3819660113 * (i + 1), 1.0)));
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        other->processBlock (buffer, midi);
        const auto text = lv2::hostState (*other);

        lv2::restore (*plugin, text);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_NEAR (parameter (i).getValue(), findParameter (*other, i)->getValue(), 1.0e-7f) << i;

        // The instance behind it holds them too, as its record says.
        exchange();
        EXPECT_EQ (lv2::recordIn (lv2::hostState (*plugin)), lv2::recordIn (text));
    }
}
