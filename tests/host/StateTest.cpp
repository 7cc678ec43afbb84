#include "../common/CaseName.h"
#include "../common/StateRecord.h"
#include "../common/Vst3State.h"
#include "HostedPlugin.h"
#include "HostedState.h"
#include "Parameters.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace dorva;

// The saved state as a DAW keeps it: one hosted instance saves, another restores. JUCE's
// VST3 host wraps what the module's component writes in its own container (an XML element
// "VST3PluginState" whose "IComponent" child holds it in base 64), and JUCE's VST3 client
// puts its private data after our record; our 400 bytes come first.

namespace
{
    constexpr float depthRounding = record::depthRounding;

    using record::bitsOf;
    using record::exactPatch;
    using record::valueAt;
    using vst3::componentState;
    using vst3::hostStateFor;

    void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& hostState)
    {
        plugin.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    }

    class HostedState : public HostedPlugin
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> loadAnother()
        {
            auto other = loadBuiltPlugin (rate, block);
            EXPECT_NE (other, nullptr);
            return other;
        }
    };

    TEST_F (HostedState, OurRecordLeadsTheComponentState)
    {
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        const auto component = componentState (hostState);
        ASSERT_GE (component.getSize(), recordSize);

        const juce::MemoryBlock record (component.getData(), recordSize);
        EXPECT_EQ (record, record::bytesOf (Record()));
    }

    TEST_F (HostedState, ValuesSetThroughTheHostRestoreAnotherInstance)
    {
        // Irregular normalised values, so that a value landing on the wrong parameter shows.
        for (int i = 0; i < parameterCount; ++i)
            parameter (i).setValueNotifyingHost (static_cast<float> (std::fmod (0.6180339887 * (i + 1), 1.0)));

        const auto saved = recordOf (*plugin);
        ASSERT_EQ (saved.getSize(), recordSize);

        for (int i = 0; i < parameterCount; ++i)
        {
            const float normalised = parameter (i).getValue();
            if (isMatrixIndex (i))
                EXPECT_NEAR (valueAt (saved, i), 2.0f * normalised - 1.0f, 2.0f * depthRounding) << i;
            else
                EXPECT_EQ (bitsOf (valueAt (saved, i)), bitsOf (normalised)) << i;
        }

        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        auto other = loadAnother();
        ASSERT_NE (other, nullptr);
        restore (*other, hostState);

        // Not every normalised value the host set on the first is the image of a plain value, so
        // the host's values may differ in the last place; the plain values saved come back exactly.
        for (int i = 0; i < parameterCount; ++i)
        {
            const float mine = parameter (i).getValue();
            const float theirs = other->getParameters()[i]->getValue();
            if (isMatrixIndex (i))
                EXPECT_NEAR (theirs, mine, depthRounding) << i;
            else
                EXPECT_EQ (bitsOf (theirs), bitsOf (mine)) << i;
        }

        const auto restored = recordOf (*other);
        ASSERT_EQ (restored.getSize(), recordSize);

        const auto restoredFields = record::fieldsOf (restored);
        const auto savedFields = record::fieldsOf (saved);
        EXPECT_EQ (restoredFields.version, savedFields.version);
        EXPECT_EQ (restoredFields.program, savedFields.program);

        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (bitsOf (restoredFields.values[i]), bitsOf (savedFields.values[i])) << i;

        EXPECT_EQ (restoredFields.english, savedFields.english);
        EXPECT_EQ (restoredFields.editorWidth, savedFields.editorWidth);
    }

    // A record handed to a fresh hosted instance, and the record that instance saves after it.
    struct HostedRecord
    {
        const char* name;
        std::function<Record()> given;
        std::function<Record()> expected;
    };

    void PrintTo (const HostedRecord& c, std::ostream* os) { *os << c.name; }

    class HostedRecords : public HostedState, public ::testing::WithParamInterface<HostedRecord>
    {
    };

    Record everyFieldSet()
    {
        Record r;
        r.program = 201;
        r.values = exactPatch();
        r.english = 1;
        r.editorWidth = 1234;
        return r;
    }

    TEST_P (HostedRecords, SaveWhatTheyRestored)
    {
        const auto& c = GetParam();
        restore (*plugin, hostStateFor (record::bytesOf (c.given())));

        const auto expected = c.expected();
        EXPECT_EQ (recordOf (*plugin), record::bytesOf (expected));

        for (int i = 0; i < parameterCount; ++i)
        {
            const float range = parameterMaximum (i) - parameterMinimum (i);
            EXPECT_EQ (parameter (i).getValue(), (expected.values[i] - parameterMinimum (i)) / range) << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, HostedRecords, ::testing::Values (
        HostedRecord { "every_field_set", everyFieldSet, everyFieldSet },
        HostedRecord { "older_version",
            []
            {
                auto r = everyFieldSet();
                r.version = SavedState::olderVersion;
                r.program = 5;
                return r;
            },
            []
            {
                auto r = everyFieldSet();
                r.program = 5;
                r.english = 0;
                r.editorWidth = 1060;
                return r;
            } },
        HostedRecord { "unknown_version",
            []
            {
                auto r = everyFieldSet();
                r.version = 3;
                return r;
            },
            [] { return Record(); } },
        HostedRecord { "out_of_range_fields",
            []
            {
                auto r = everyFieldSet();
                r.program = -3;
                r.values[knob::cutoff] = 1.25f;
                r.values[matrixIndex (source::env, destination::cut)] = -3.0f;
                r.values[knob::res] = std::numeric_limits<float>::quiet_NaN();
                r.english = 7;
                r.editorWidth = 5000;
                return r;
            },
            []
            {
                auto r = everyFieldSet();
                r.program = 0;
                r.values[knob::cutoff] = 1.0f;
                r.values[matrixIndex (source::env, destination::cut)] = -1.0f;
                r.values[knob::res] = defaultPatch()[knob::res];
                r.english = 1;
                r.editorWidth = 2120;
                return r;
            } }),
        CaseName());
}
