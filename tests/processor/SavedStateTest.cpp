#include "ReactorProbe.h"
#include "Parameters.h"
#include "ProgramBank.h"
#include "CaseName.h"
#include "ReactorFixture.h"
#include "RecordBlock.h"
#include "SavedState.h"
#include "StateRecord.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace dorva;

// The record hosts keep in their projects: its exact bytes, the round trip, the older
// version and the records that must be ignored.

namespace
{
    std::int32_t intAt (const juce::MemoryBlock& block, std::size_t offset)
    {
        const auto* b = static_cast<const juce::uint8*> (block.getData()) + offset;
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (b[0]) | (static_cast<std::uint32_t> (b[1]) << 8)
                                          | (static_cast<std::uint32_t> (b[2]) << 16) | (static_cast<std::uint32_t> (b[3]) << 24));
    }

    float floatAt (const juce::MemoryBlock& block, std::size_t offset)
    {
        const auto bits = static_cast<std::uint32_t> (intAt (block, offset));
        float f;
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }

    // A record of the current version holding these values.
    SavedState::Fields fieldsWith (std::int32_t program, const Patch& values, std::int32_t english, std::int32_t width)
    {
        SavedState::Fields fields;
        fields.program = program;
        fields.values = values;
        fields.english = english;
        fields.editorWidth = width;
        return fields;
    }

    Patch distinctPatch()
    {
        Patch p;
        for (int i = 0; i < parameterCount; ++i)
            p[i] = isMatrixIndex (i) ? std::sin (static_cast<float> (i)) : static_cast<float> (i) / 97.0f;
        return p;
    }

    class SavedStateTest : public ::testing::Test
    {
    protected:
        void restore (const juce::MemoryBlock& block)
        {
            reactor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        }

        void setAll (const Patch& p)
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.setParameterValue (i, p[i]);
        }

        Reactor reactor;
    };

    struct IgnoredRecord
    {
        const char* name;
        int version;
        int size;
    };

    void PrintTo (const IgnoredRecord& c, std::ostream* os) { *os << c.name; }

    class IgnoredRecords : public SavedStateTest, public ::testing::WithParamInterface<IgnoredRecord>
    {
    };

    TEST_F (SavedStateTest, WritesTheFourHundredByteLittleEndianRecord)
    {
        const Patch values = distinctPatch();
        setAll (values);
        reactor.currentProgram.store (201);
        reactor.setLanguage (languageOfFlag (true));
        reactor.editorWidth.store (1234);

        juce::MemoryBlock block;
        block.append ("stale contents", 14);
        reactor.getStateInformation (block);

        ASSERT_EQ (block.getSize(), 400u);
        EXPECT_EQ (intAt (block, 0), 2);
        EXPECT_EQ (intAt (block, 4), 201);
        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (floatAt (block, 8 + 4 * static_cast<std::size_t> (i)), reactor.parameter (i).get()) << i;
        EXPECT_EQ (intAt (block, 392), 1);
        EXPECT_EQ (intAt (block, 396), 1234);

        const auto* bytes = static_cast<const juce::uint8*> (block.getData());
        EXPECT_EQ (bytes[0], 2);
        EXPECT_EQ (bytes[1], 0);
        EXPECT_EQ (bytes[396], 1234 & 0xff);
        EXPECT_EQ (bytes[397], 1234 >> 8);
    }

    TEST_F (SavedStateTest, RoundTripRestoresEverything)
    {
        const Patch values = distinctPatch();
        setAll (values);
        reactor.currentProgram.store (263);
        reactor.setLanguage (languageOfFlag (true));
        reactor.editorWidth.store (900);

        juce::MemoryBlock block;
        reactor.getStateInformation (block);

        Reactor other;
        other.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (record::bitsOf (other.parameter (i).get()), record::bitsOf (values[i])) << i;
        EXPECT_EQ (other.currentProgram.load(), 263);
        EXPECT_TRUE (isEnglish (other.language()));
        EXPECT_EQ (other.editorWidth.load(), 900);
    }

    TEST_F (SavedStateTest, VersionOneSetsValuesAndAFactoryProgramOnly)
    {
        reactor.setLanguage (languageOfFlag (true));
        reactor.editorWidth.store (1500);
        Patch values = defaultPatch();
        values[knob::cutoff] = 0.875f;

        SavedState::Fields fields;
        fields.version = SavedState::olderVersion;
        fields.program = 12;
        fields.values = values;
        restore (recordBlock (fields));

        EXPECT_EQ (reactor.currentProgram.load(), 7);
        EXPECT_EQ (reactor.parameter (knob::cutoff).get(), 0.875f);
        EXPECT_TRUE (isEnglish (reactor.language()));
        EXPECT_EQ (reactor.editorWidth.load(), 1500);
    }

    TEST_P (IgnoredRecords, ChangeNothing)
    {
        const auto& c = GetParam();
        Patch values;
        values.values.fill (0.25f);
        auto fields = fieldsWith (100, values, 1, 1000);
        fields.version = c.version;
        const auto block = recordBlock (fields, c.size);

        juce::MemoryBlock before;
        reactor.getStateInformation (before);
        restore (block);
        juce::MemoryBlock after;
        reactor.getStateInformation (after);

        EXPECT_EQ (before, after);
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, IgnoredRecords, ::testing::Values (
        IgnoredRecord { "version_one_at_full_size", 1, 400 },
        IgnoredRecord { "version_two_at_older_size", 2, 392 },
        IgnoredRecord { "size_between", 2, 396 },
        IgnoredRecord { "empty", 2, 0 },
        IgnoredRecord { "too_long", 2, 404 },
        IgnoredRecord { "program_version_at_full_size", 3, 400 },
        IgnoredRecord { "unknown_version", 4, 392 },
        IgnoredRecord { "negative_version", -2, 400 }),
        CaseName());

    // A preset from a host's list is a program record: applying it is choosing that program in
    // the face, and the language and the width stay as they are.
    TEST_F (SavedStateTest, EveryProgramRecordGivesWhatChoosingTheProgramGivesAndKeepsLanguageAndWidth)
    {
        reactor.setLanguage (languageOfFlag (true));
        reactor.editorWidth.store (1500);
        Reactor chosen;

        for (int program = 0; program < ProgramBank::programCount; ++program)
        {
            const auto record = SavedState::encodeProgram (program, ProgramBank::makeProgram (program));
            reactor.setStateInformation (record.data(), static_cast<int> (record.size()));
            chosen.loadProgram (program);

            ASSERT_EQ (reactor.currentProgram.load(), program);
            const Patch values = ProgramBank::makeProgram (program);
            for (int i = 0; i < parameterCount; ++i)
            {
                ASSERT_EQ (reactor.parameter (i).get(), chosen.parameter (i).get()) << "program " << program << ", parameter " << i;
                ASSERT_EQ (record::bitsOf (chosen.parameter (i).get()), record::bitsOf (values[i])) << "program " << program << ", parameter " << i;
            }
        }

        EXPECT_TRUE (isEnglish (reactor.language()));
        EXPECT_EQ (reactor.editorWidth.load(), 1500);
    }

    TEST_F (SavedStateTest, AProgramRecordKnowsTheWholeBank)
    {
        auto fields = fieldsWith (-3, defaultPatch(), 0, 0);
        fields.version = SavedState::programVersion;
        restore (recordBlock (fields, SavedState::programSize));
        EXPECT_EQ (reactor.currentProgram.load(), 0);

        fields.program = 5000;
        restore (recordBlock (fields, SavedState::programSize));
        EXPECT_EQ (reactor.currentProgram.load(), ProgramBank::programCount - 1);
    }

    TEST_F (SavedStateTest, NonFiniteValuesAreSkippedOneByOne)
    {
        reactor.setParameterValue (knob::cutoff, 0.33f);
        reactor.setParameterValue (knob::res, 0.44f);
        Patch values;
        values.values.fill (0.5f);
        values[knob::cutoff] = std::numeric_limits<float>::quiet_NaN();
        values[knob::res] = -std::numeric_limits<float>::infinity();

        restore (recordBlock (fieldsWith (3, values, 0, 1060)));

        EXPECT_EQ (reactor.parameter (knob::cutoff).get(), 0.33f);
        EXPECT_EQ (reactor.parameter (knob::res).get(), 0.44f);
        EXPECT_EQ (reactor.parameter (knob::drive).get(), 0.5f);
        EXPECT_EQ (reactor.parameter (parameterCount - 1).get(), 0.5f);
        EXPECT_EQ (reactor.currentProgram.load(), 3);
    }

    TEST_F (SavedStateTest, OutOfRangeFieldsAreLimited)
    {
        Patch values = defaultPatch();
        values[knob::drive] = 1.25f;
        values[matrixIndex (source::env, destination::cut)] = -3.0f;

        restore (recordBlock (fieldsWith (-3, values, 7, 500)));
        EXPECT_EQ (reactor.currentProgram.load(), 0);
        EXPECT_EQ (reactor.parameter (knob::drive).get(), 1.0f);
        EXPECT_EQ (reactor.parameter (matrixIndex (source::env, destination::cut)).get(), -1.0f);
        EXPECT_TRUE (isEnglish (reactor.language()));
        EXPECT_EQ (reactor.editorWidth.load(), 795);

        restore (recordBlock (fieldsWith (5000, values, 0, 5000)));
        EXPECT_EQ (reactor.currentProgram.load(), ProgramBank::programCount - 1);
        EXPECT_FALSE (isEnglish (reactor.language()));
        EXPECT_EQ (reactor.editorWidth.load(), 2120);
    }

    TEST_F (SavedStateTest, ARestoreIsSmoothedNotAResetOfTheEngine)
    {
        reactor.prepareToPlay (48000.0, 64);
        Patch values = defaultPatch();
        values[knob::cutoff] = 1.0f;
        restore (recordBlock (fieldsWith (0, values, 0, 1060)));

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        reactor.processBlock (buffer, midi);
        EXPECT_EQ (ReactorProbe::engine (reactor).targets[knob::cutoff], 1.0f);
        EXPECT_GT (ReactorProbe::engine (reactor).smoothed[knob::cutoff], defaultPatch()[knob::cutoff]);
        EXPECT_LT (ReactorProbe::engine (reactor).smoothed[knob::cutoff], 1.0f);
    }

    // What a parameter's listeners (the host among them) are told: the last normalised value of
    // each parameter.
    class ToldValues : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit ToldValues (Reactor& r) : reactor (r)
        {
            told.fill (std::numeric_limits<float>::quiet_NaN());
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).addListener (this);
        }

        ~ToldValues() override
        {
            for (int i = 0; i < parameterCount; ++i)
                reactor.parameter (i).removeListener (this);
        }

        ToldValues (const ToldValues&) = delete;
        ToldValues& operator= (const ToldValues&) = delete;

        std::array<float, parameterCount> told {};

    private:
        void parameterValueChanged (int index, float normalised) override { told[static_cast<std::size_t> (index)] = normalised; }
        void parameterGestureChanged (int, bool) override {}

        Reactor& reactor;
    };

    // A record and the values it must give back bit for bit.
    struct ExactCase
    {
        const char* name;
        std::function<juce::MemoryBlock()> bytes;
        std::function<Patch()> values;
    };

    void PrintTo (const ExactCase& c, std::ostream* os) { *os << c.name; }

    class ExactValues : public ::testing::TestWithParam<ExactCase>
    {
    };

    TEST_P (ExactValues, ComeBackBitForBitAndTheHostHearsThem)
    {
        const auto& c = GetParam();
        const Patch expected = c.values();
        const auto bytes = c.bytes();

        // An instance that holds other values, so that every value the record holds is written.
        Reactor reactor;
        for (int i = 0; i < parameterCount; ++i)
            reactor.setParameterValue (i, parameterMinimum (i));
        const Patch before = reactor.currentPatch();
        ToldValues host (reactor);
        reactor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));

        juce::MemoryBlock saved;
        reactor.getStateInformation (saved);
        const auto fields = record::fieldsOf (saved);

        for (int i = 0; i < parameterCount; ++i)
        {
            auto& parameter = reactor.parameter (i);
            juce::AudioProcessorParameter& asHostSees = parameter;
            EXPECT_EQ (record::bitsOf (parameter.get()), record::bitsOf (expected[i])) << "parameter " << i;
            EXPECT_EQ (record::bitsOf (fields.values[i]), record::bitsOf (expected[i])) << "saved again, parameter " << i;

            // Whoever was told holds the normalised form of the exact value.
            const bool changed = record::bitsOf (expected[i]) != record::bitsOf (before[i]);
            if (changed)
            {
                EXPECT_EQ (host.told[static_cast<std::size_t> (i)], asHostSees.getValue()) << "parameter " << i;
            }

            // A host that sends back what it was told, as the host's own change or as one it
            // passes on, leaves the value as it is.
            const float normalised = asHostSees.getValue();
            asHostSees.setValue (normalised);
            asHostSees.setValueNotifyingHost (normalised);
            EXPECT_EQ (record::bitsOf (parameter.get()), record::bitsOf (expected[i])) << "echoed, parameter " << i;
        }
    }

    SavedState::Fields roundingFields (int version)
    {
        auto fields = fieldsWith (17, record::roundingPatch(), 1, 1300);
        fields.version = version;
        return fields;
    }

    INSTANTIATE_TEST_SUITE_P (Reactor, ExactValues, ::testing::Values (
        ExactCase { "current_version", [] { return recordBlock (roundingFields (SavedState::currentVersion)); }, record::roundingPatch },
        ExactCase { "older_version", [] { return recordBlock (roundingFields (SavedState::olderVersion)); }, record::roundingPatch },
        ExactCase { "program_record",
            []
            {
                const auto r = SavedState::encodeProgram (17, record::roundingPatch());
                return juce::MemoryBlock (r.data(), r.size());
            },
            record::roundingPatch },
        ExactCase { "own_state_of_a_fresh_instance",
            []
            {
                Reactor fresh;
                juce::MemoryBlock block;
                fresh.getStateInformation (block);
                return block;
            },
            defaultPatch }),
        CaseName());

    TEST (ExactValuesFixture, HoldsDepthsTheNormalisedFormRounds)
    {
        EXPECT_GT (record::depthsTheNormalisedFormRounds (record::roundingPatch()), firstMatrixIndex / 2);
        EXPECT_GT (record::depthsTheNormalisedFormRounds (defaultPatch()), 0);
    }

    // The plain write takes the value as it is and limits it, on any parameter; a normalised
    // write keeps its meaning.
    TEST (PlainWrites, AreExactLimitedAndLeaveNormalisedWritesAsTheyWere)
    {
        Reactor reactor;
        auto& depth = reactor.parameter (firstMatrixIndex + 5);
        juce::AudioProcessorParameter& asHostSees = depth;
        const float tiny = 3.0e-9f;
        depth.setPlainValue (tiny);
        EXPECT_EQ (depth.get(), tiny);
        depth.setPlainValue (-7.0f);
        EXPECT_EQ (depth.get(), -1.0f);
        depth.setPlainValue (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (depth.get(), -1.0f);

        asHostSees.setValue (0.75f);
        EXPECT_EQ (depth.get(), 0.5f);
        depth.setValueNotifyingHost (0.5f);
        EXPECT_EQ (depth.get(), 0.0f);
        EXPECT_EQ (asHostSees.getText (0.25f, 20), "-0.5000000");
    }
}

// Version 4: the sound's reference values, the learned controllers and the user preset's name
// come back as written; what no instance writes is read as none.
TEST (SoundsRecord, KeepsTheSoundsNameReferenceAndControllers)
{
    SavedState::Fields fields;
    fields.program = 200;
    fields.values[3] = 0.75f;
    fields.reference[3] = 0.25f;
    fields.reference[4] = std::numeric_limits<float>::quiet_NaN();
    fields.controllers[20] = knob::cutoff;
    fields.controllers[21] = knob::cutoff; // a second controller of the same parameter
    fields.controllers[1] = knob::res;     // the modulation wheel
    fields.controllers[119] = static_cast<std::int8_t> (parameterCount - 1);
    fields.userPreset = "Varm bas";

    const auto record = SavedState::encodeSounds (fields);
    const auto restored = SavedState::decode (record.data(), record.size());
    ASSERT_TRUE (restored.has_value());
    EXPECT_EQ (restored->program, 200);
    EXPECT_EQ (restored->values[3], 0.75f);
    ASSERT_TRUE (restored->reference.has_value());
    EXPECT_EQ ((*restored->reference)[3], 0.25f);
    EXPECT_TRUE (std::isnan ((*restored->reference)[4])) << "a reference that is no number stands for the parameter's value";
    EXPECT_EQ (restored->controllers[20], knob::cutoff);
    EXPECT_EQ (restored->controllers[21], -1);
    EXPECT_EQ (restored->controllers[1], -1);
    EXPECT_EQ (restored->controllers[119], parameterCount - 1);
    EXPECT_EQ (restored->userPreset, "Varm bas");

    for (const char* bad : { "a/b", "new\nline" })
    {
        fields.userPreset = bad;
        const auto withBadName = SavedState::encodeSounds (fields);
        EXPECT_EQ (SavedState::decode (withBadName.data(), withBadName.size())->userPreset, "") << bad;
    }

    auto wrongSize = SavedState::encodeSounds (fields);
    EXPECT_FALSE (SavedState::decode (wrongSize.data(), wrongSize.size() - 1).has_value());
}

TEST (SoundsRecord, IsWrittenOnlyWhenThereIsSomethingToKeepAndRestoresTheName)
{
    Reactor reactor;
    juce::MemoryBlock plain;
    reactor.getStateInformation (plain);
    EXPECT_EQ (plain.getSize(), static_cast<std::size_t> (SavedState::currentSize));

    Patch sound = ProgramBank::makeProgram (9);
    sound[knob::drive] = 0.625f;
    reactor.applyUserPreset ({ "Mitt ljud", 9, sound });
    reactor.setParameterValue (knob::res, 0.875f);
    juce::MemoryBlock state;
    reactor.getStateInformation (state);
    ASSERT_EQ (state.getSize(), static_cast<std::size_t> (SavedState::soundsSize));

    Reactor fresh;
    fresh.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (fresh.userPreset(), "Mitt ljud");
    EXPECT_EQ (fresh.currentProgram.load(), 9);
    EXPECT_EQ (fresh.parameter (knob::drive).get(), 0.625f);
    EXPECT_TRUE (fresh.soundChanged()) << "edited after the preset was loaded";
    fresh.setParameterValue (knob::res, sound[knob::res]);
    EXPECT_FALSE (fresh.soundChanged());

    // Every older record loads as before, with no preset and no controller.
    for (const auto& older : { recordBlock (SavedState::Fields {}), recordBlock ([] { SavedState::Fields f; f.version = SavedState::olderVersion; return f; }()) })
    {
        fresh.setStateInformation (older.getData(), static_cast<int> (older.getSize()));
        EXPECT_EQ (fresh.userPreset(), "");
        EXPECT_FALSE (fresh.soundChanged());
    }

    const auto program = SavedState::encodeProgram (12, ProgramBank::makeProgram (12));
    fresh.setStateInformation (program.data(), static_cast<int> (program.size()));
    EXPECT_EQ (fresh.userPreset(), "");
    EXPECT_FALSE (fresh.soundChanged());
}

// Version 4 restores as exactly as version 2, and a user preset loads exactly: values whose
// normalised form rounds them come back bit for bit, and the record saved again is the same.
TEST (SoundsRecord, ValuesComeBackBitForBitFromTheRecordAndFromAPreset)
{
    const Patch rounding = record::roundingPatch();
    Reactor reactor;
    reactor.applyUserPreset ({ "Exakt", 3, rounding });
    for (int i = 0; i < parameterCount; ++i)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (reactor.parameter (i).get()), std::bit_cast<std::uint32_t> (rounding[i])) << i;

    juce::MemoryBlock state;
    reactor.getStateInformation (state);
    ASSERT_EQ (state.getSize(), static_cast<std::size_t> (SavedState::soundsSize));

    Reactor fresh;
    fresh.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    juce::MemoryBlock again;
    fresh.getStateInformation (again);
    EXPECT_EQ (again, state);
    EXPECT_FALSE (fresh.soundChanged());
}
