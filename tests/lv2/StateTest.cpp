#include "../common/StateRecord.h"
#include "HostedBundle.h"
#include "Lv2State.h"
#include "Parameters.h"

#include <cmath>

using namespace dorva;

// The saved state as an LV2 host keeps it (Lv2State.h): our record alone, inside the host's text.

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

        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (record::bitsOf (findParameter (*other, i)->getValue()), record::bitsOf (parameter (i).getValue())) << i;

        // The record the other instance saves is the one it was given, byte for byte.
        EXPECT_EQ (lv2::recordIn (lv2::hostState (*other)), saved);
    }

    TEST_F (HostedBundleState, ARecordInTheHostsTextIsRestoredAndSavedUnchanged)
    {
        Record given;
        given.program = 201;
        given.values = record::exactPatch();
        given.english = 1;
        given.editorWidth = 1234;

        lv2::restore (*plugin, lv2::withRecord (lv2::hostState (*plugin), record::bytesOf (given)));
        exchange();

        EXPECT_EQ (lv2::recordIn (lv2::hostState (*plugin)), record::bytesOf (given));
        for (int i = 0; i < parameterCount; ++i)
        {
            const float range = parameterMaximum (i) - parameterMinimum (i);
            EXPECT_EQ (parameter (i).getValue(), (given.values[i] - parameterMinimum (i)) / range) << i;
        }
    }
}
