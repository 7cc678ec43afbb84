#include "../common/CaseName.h"
#include "../common/StateRecord.h"
#include "../host/HostedPlugin.h"
#include "../host/HostedState.h"
#include "ClapHost.h"
#include "Parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace dorva;
using namespace dorva::claptest;

// The CLAP state is the record every format keeps: what one saves, the others load.

namespace
{
    std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // A record of exact values, program 12, English, width 1500.
    Record sample()
    {
        Record r;
        r.program = 12;
        r.values = record::exactPatch();
        r.english = 1;
        r.editorWidth = 1500;
        return r;
    }

    void expectValues (const Host& host, const Patch& values)
    {
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_FLOAT_EQ (static_cast<float> (host.value (static_cast<clap_id> (i))), values[i]) << "parameter " << i;
    }
}

TEST (ClapState, SavesAndLoadsTheRecord)
{
    Host first;
    ASSERT_TRUE (first.create());
    ASSERT_TRUE (first.load (bytesOf (record::bytesOf (sample()))));
    EXPECT_GE (first.valueRescans, 1); // the host reads the values afresh
    EXPECT_TRUE (first.sent.empty());
    first.fireTimers();
    EXPECT_EQ (first.dirtyMarks, 0); // a project just opened is not changed

    const auto saved = first.save();
    ASSERT_EQ (saved.size(), record::size);
    const auto fields = record::fieldsOf (juce::MemoryBlock (saved.data(), saved.size()));
    EXPECT_EQ (fields.version, SavedState::currentVersion);
    EXPECT_EQ (fields.program, 12);
    EXPECT_EQ (fields.english, 1);
    EXPECT_EQ (fields.editorWidth, 1500);

    Host second;
    ASSERT_TRUE (second.create());
    ASSERT_TRUE (second.load (saved, 1)); // a stream that hands out one byte at a time
    expectValues (second, record::exactPatch());
    EXPECT_EQ (second.save(), saved);
}

// A program record (what the presets of the other formats carry) sets the program and its
// values and leaves the language and the width.
TEST (ClapState, LoadsAProgramRecord)
{
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.load (bytesOf (record::bytesOf (sample()))));

    auto values = record::exactPatch();
    values[knob::cutoff] = 0.25f;
    const auto program = SavedState::encodeProgram (42, values);
    ASSERT_TRUE (host.load ({ program.begin(), program.end() }));
    expectValues (host, values);

    const auto fields = record::fieldsOf (juce::MemoryBlock (host.save().data(), record::size));
    EXPECT_EQ (fields.program, 42);
    EXPECT_EQ (fields.english, 1);
    EXPECT_EQ (fields.editorWidth, 1500);
}

TEST (ClapState, AVst3StateLoadsAndGoesBack)
{
    auto vst3 = loadBuiltPlugin();
    ASSERT_NE (vst3, nullptr);
    vst3->setStateInformation (record::bytesOf (sample()).getData(), static_cast<int> (record::size));
    vst3->getParameters()[knob::cutoff]->setValue (0.125f);

    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.load (bytesOf (recordOf (*vst3))));
    for (int i = 0; i < parameterCount; ++i)
        EXPECT_FLOAT_EQ (static_cast<float> (host.value (static_cast<clap_id> (i))), vst3->getParameters()[i]->getValue()
                         * (parameterMaximum (i) - parameterMinimum (i)) + parameterMinimum (i)) << "parameter " << i;

    // And back: a CLAP state into a fresh VST3 instance, as its host keeps it.
    InputEvents in;
    in.value (0, 60, -0.375);
    host.flush (in);
    const auto saved = host.save();
    auto back = loadBuiltPlugin();
    ASSERT_NE (back, nullptr);
    const auto kept = vst3::hostStateFor (juce::MemoryBlock (saved.data(), saved.size()));
    back->setStateInformation (kept.getData(), static_cast<int> (kept.getSize()));
    EXPECT_EQ (bytesOf (recordOf (*back)), saved);
}

// Named, not anonymous: a test's base class must not be of a type only this file can see.
namespace dorva::claptest
{
    struct RefusedCase
    {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        bool failingStream = false;
    };

    inline void PrintTo (const RefusedCase& c, std::ostream* os) { *os << c.name; }

    class RefusedState : public ::testing::TestWithParam<RefusedCase>
    {
    };
}

namespace
{

    std::vector<std::uint8_t> validRecord() { return bytesOf (record::bytesOf (sample())); }

    std::vector<std::uint8_t> withVersion (int version, std::size_t size)
    {
        auto b = validRecord();
        b.resize (size);
        b[0] = static_cast<std::uint8_t> (version);
        return b;
    }
}

TEST_P (RefusedState, FailsAndChangesNothing)
{
    Host host;
    ASSERT_TRUE (host.create());
    const auto before = host.save();
    host.clearHeard();

    EXPECT_FALSE (host.load (GetParam().bytes(), 64, GetParam().failingStream));
    EXPECT_EQ (host.save(), before);
    EXPECT_EQ (host.valueRescans, 0);
}

INSTANTIATE_TEST_SUITE_P (Clap, RefusedState, ::testing::Values (
    RefusedCase { "empty", [] { return std::vector<std::uint8_t> {}; } },
    RefusedCase { "one_byte_short", [] { auto b = validRecord(); b.pop_back(); return b; } },
    RefusedCase { "one_byte_long", [] { auto b = validRecord(); b.push_back (0); return b; } },
    RefusedCase { "far_too_long", [] { auto b = validRecord(); b.resize (1 << 20, 0xab); return b; } },
    RefusedCase { "older_version_at_current_size", [] { return withVersion (SavedState::olderVersion, record::size); } },
    RefusedCase { "unknown_version", [] { return withVersion (9, record::size); } },
    RefusedCase { "stream_fails_midway", validRecord, true }),
    CaseName());

// What a user saves comes back bit for bit in every format: a record loaded into a fresh
// instance, played a block while the host writes back every value it read (as hosts echo what
// they were told), then saved again holds the values it held.
namespace dorva::claptest
{
    struct SavedRecord
    {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::function<Patch()> values;
    };

    struct Format
    {
        const char* name;
        // The record saved again after the round above, or nothing.
        std::function<std::vector<std::uint8_t> (const std::vector<std::uint8_t>&)> roundTrip;
    };

    inline void PrintTo (const SavedRecord& c, std::ostream* os) { *os << c.name; }
    inline void PrintTo (const Format& c, std::ostream* os) { *os << c.name; }

    class ExactState : public ::testing::TestWithParam<std::tuple<Format, SavedRecord>>
    {
    };
}

namespace
{
    std::vector<std::uint8_t> stateThroughClap (const std::vector<std::uint8_t>& bytes)
    {
        Host host;
        if (! host.create() || ! host.load (bytes) || ! host.activate (48000.0, 512))
            return {};
        InputEvents echo;
        for (clap_id i = 0; i < static_cast<clap_id> (parameterCount); ++i)
            echo.value (0, i, host.value (i));
        host.process (512, echo);
        return host.save();
    }

    std::vector<std::uint8_t> stateThroughVst3 (const std::vector<std::uint8_t>& bytes)
    {
        auto plugin = loadBuiltPlugin();
        if (plugin == nullptr)
            return {};
        const auto kept = vst3::hostStateFor (juce::MemoryBlock (bytes.data(), bytes.size()));
        plugin->setStateInformation (kept.getData(), static_cast<int> (kept.getSize()));
        plugin->prepareToPlay (48000.0, 512);
        for (auto* parameter : plugin->getParameters())
            parameter->setValue (parameter->getValue());
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        plugin->processBlock (buffer, midi);
        plugin->releaseResources();
        return bytesOf (recordOf (*plugin));
    }

    std::vector<std::uint8_t> savedByAFreshInstance()
    {
        Host host;
        return host.create() ? host.save() : std::vector<std::uint8_t> {};
    }

    std::vector<std::uint8_t> roundingRecord (int version)
    {
        auto fields = sample();
        fields.values = record::roundingPatch();
        fields.version = version;
        return bytesOf (recordBlock (fields));
    }

    std::vector<std::uint8_t> roundingProgram()
    {
        const auto r = SavedState::encodeProgram (17, record::roundingPatch());
        return { r.begin(), r.end() };
    }
}

TEST_P (ExactState, ComesBackBitForBit)
{
    const auto& [format, saved] = GetParam();
    const auto bytes = saved.bytes();
    ASSERT_FALSE (bytes.empty());
    const auto again = format.roundTrip (bytes);
    ASSERT_EQ (again.size(), record::size);

    const auto fields = record::fieldsOf (juce::MemoryBlock (again.data(), again.size()));
    const auto expected = saved.values();
    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ (record::bitsOf (fields.values[i]), record::bitsOf (expected[i])) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, ExactState, ::testing::Combine (
    ::testing::Values (Format { "clap", stateThroughClap }, Format { "vst3", stateThroughVst3 }),
    ::testing::Values (
        SavedRecord { "current_version", [] { return roundingRecord (SavedState::currentVersion); }, record::roundingPatch },
        SavedRecord { "older_version", [] { return roundingRecord (SavedState::olderVersion); }, record::roundingPatch },
        SavedRecord { "program_record", roundingProgram, record::roundingPatch },
        SavedRecord { "own_state_of_a_fresh_instance", savedByAFreshInstance, defaultPatch })),
    [] (const auto& caseInfo)
    {
        return std::string (std::get<0> (caseInfo.param).name) + "_" + std::get<1> (caseInfo.param).name;
    });

// A host reads the values afresh after a load that changed one, and only then: a rescan is a
// change to it.
TEST (ClapState, AsksForARescanOnlyWhenAValueChanged)
{
    Host host;
    ASSERT_TRUE (host.create());
    ASSERT_TRUE (host.load (savedByAFreshInstance()));
    EXPECT_EQ (host.valueRescans, 0);

    auto values = defaultPatch();
    values[60] = 1.0e-7f; // a change its normalised form would not show
    auto changed = sample();
    changed.values = values;
    ASSERT_TRUE (host.load (bytesOf (record::bytesOf (changed))));
    EXPECT_EQ (host.valueRescans, 1);
    EXPECT_EQ (static_cast<float> (host.value (60)), 1.0e-7f);

    ASSERT_TRUE (host.load (bytesOf (record::bytesOf (changed))));
    EXPECT_EQ (host.valueRescans, 1);
}
