#include "../common/CaseName.h"
#include "HostedPlugin.h"
#include "HostedState.h"
#include "Parameters.h"

#include "../../source/processor/SavedState.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

// The saved state as a DAW keeps it: one hosted instance saves, another restores. JUCE's
// VST3 host wraps what the module's component writes in its own container (an XML element
// "VST3PluginState" whose "IComponent" child holds it in base 64), and JUCE's VST3 client
// puts its private data after our record; our 400 bytes come first.

namespace
{
    constexpr float depthRounding = std::numeric_limits<float>::epsilon();

    // A host state holding the record alone, as a host writes it for a plain component state.
    juce::MemoryBlock hostStateFor (const juce::MemoryBlock& record)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (record.toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        return hostState;
    }

    void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& hostState)
    {
        plugin.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    }

    std::uint32_t wordAt (const juce::MemoryBlock& record, std::size_t offset)
    {
        const auto* b = static_cast<const juce::uint8*> (record.getData()) + offset;
        return static_cast<std::uint32_t> (b[0]) | (static_cast<std::uint32_t> (b[1]) << 8)
             | (static_cast<std::uint32_t> (b[2]) << 16) | (static_cast<std::uint32_t> (b[3]) << 24);
    }

    std::size_t valueOffset (int index)
    {
        return static_cast<std::size_t> (SavedState::valuesOffset + SavedState::fieldSize * index);
    }

    float valueAt (const juce::MemoryBlock& record, int index)
    {
        return std::bit_cast<float> (wordAt (record, valueOffset (index)));
    }

    std::uint32_t bitsOf (float value) { return std::bit_cast<std::uint32_t> (value); }

    // A record field by field, little-endian.
    struct Record
    {
        std::int32_t version = SavedState::currentVersion;
        std::int32_t program = 0;
        Patch values = defaultPatch();
        std::int32_t english = 0;
        std::int32_t width = 1060;

        juce::MemoryBlock bytes() const
        {
            juce::MemoryOutputStream out;
            out.writeInt (version);
            out.writeInt (program);
            for (float v : values.values)
                out.writeFloat (v);
            if (version != SavedState::olderVersion)
            {
                out.writeInt (english);
                out.writeInt (width);
            }
            return out.getMemoryBlock();
        }
    };

    // Values that the normalised form carries without rounding: knobs in 32nds, depths in 16ths.
    Patch exactPatch()
    {
        Patch p;
        for (int i = 0; i < parameterCount; ++i)
            p[i] = isMatrixIndex (i) ? static_cast<float> (i % 33 - 16) / 16.0f : static_cast<float> ((i * 7) % 33) / 32.0f;
        return p;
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
}

TEST_F (HostedState, OurRecordLeadsTheComponentState)
{
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto component = componentState (hostState);
    ASSERT_GE (component.getSize(), recordSize);

    const juce::MemoryBlock record (component.getData(), recordSize);
    EXPECT_EQ (record, Record().bytes());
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

    for (std::size_t offset = 0; offset < static_cast<std::size_t> (SavedState::valuesOffset); offset += SavedState::fieldSize)
        EXPECT_EQ (wordAt (restored, offset), wordAt (saved, offset)) << "offset " << offset;

    for (int i = 0; i < parameterCount; ++i)
    {
        if (isMatrixIndex (i))
            EXPECT_NEAR (valueAt (restored, i), valueAt (saved, i), 2.0f * depthRounding) << i;
        else
            EXPECT_EQ (wordAt (restored, valueOffset (i)), wordAt (saved, valueOffset (i))) << i;
    }

    for (std::size_t offset = static_cast<std::size_t> (SavedState::olderSize); offset < recordSize; offset += SavedState::fieldSize)
        EXPECT_EQ (wordAt (restored, offset), wordAt (saved, offset)) << "offset " << offset;
}

namespace
{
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
        r.width = 1234;
        return r;
    }
}

TEST_P (HostedRecords, SaveWhatTheyRestored)
{
    const auto& c = GetParam();
    restore (*plugin, hostStateFor (c.given().bytes()));

    const auto expected = c.expected();
    EXPECT_EQ (recordOf (*plugin), expected.bytes());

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
            r.width = 1060;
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
            r.width = 5000;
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
            r.width = 2120;
            return r;
        } }),
    CaseName());
