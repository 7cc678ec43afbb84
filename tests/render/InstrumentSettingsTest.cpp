#include "CaseName.h"
#include "ProgramBank.h"
#include "RenderFixture.h"
#include "RecordBlock.h"

#include <limits>

using namespace dorva;

// What the instrument plays with: the saved state, then the program, then each --set, all
// in force from the first sample.

namespace
{
    // A saved-state record holding the given values, as a host writes it.
    void writeState (const juce::File& file, const Patch& values, int program = 0)
    {
        SavedState::Fields fields;
        fields.program = program;
        fields.values = values;
        const auto record = recordBlock (fields);
        ASSERT_TRUE (file.replaceWithData (record.getData(), record.getSize()));
    }

    // The third program: its values differ from the defaults in many places.
    constexpr int thirdProgram = 2;

    class SettingsFixture : public RenderFixture
    {
    protected:
        void SetUp() override
        {
            RenderFixture::SetUp();
            writeState (scratch.file ("third.state"), ProgramBank::makeProgram (thirdProgram), thirdProgram);

            writeState (scratch.file ("defaults.state"), ProgramBank::makeProgram (0));

            Patch silent = ProgramBank::makeProgram (0);
            silent[knob::level] = 0.0f;
            writeState (scratch.file ("silent.state"), silent);
        }

        // Options may name the state files as {third}, {defaults} and {silent}.
        std::vector<std::string> expand (std::vector<std::string> options) const
        {
            for (auto& o : options)
                if (o.size() > 2 && o.front() == '{' && o.back() == '}')
                    o = scratch.path (o.substr (1, o.size() - 2) + ".state");

            return options;
        }
    };

    struct SameSoundCase
    {
        std::string name;
        std::vector<std::string> options;
        std::vector<std::string> sameAs;

        friend void PrintTo (const SameSoundCase& c, std::ostream* os) { *os << c.name; }
    };

    class SameSound : public SettingsFixture, public ::testing::WithParamInterface<SameSoundCase> {};

    TEST_P (SameSound, AsTheOtherOptions)
    {
        const WavContents wav = renderPhrase ("out.wav", expand (GetParam().options));
        const WavContents other = renderPhrase ("other.wav", expand (GetParam().sameAs));

        ASSERT_TRUE (wav.valid && other.valid);
        EXPECT_EQ (firstDifference (wav, other), -1);
    }

    INSTANTIATE_TEST_SUITE_P (
        Options, SameSound,
        ::testing::Values (
            // Values written through the host parameters (a program, a state) take the depths
            // through their normalised form, so they are compared with each other.
            SameSoundCase { "ProgramOneIsTheFirst", { "--program", "1" }, { "--state", "{defaults}" } },
            SameSoundCase { "StateOfAProgramSoundsLikeIt", { "--state", "{third}" }, { "--program", "3" } },
            SameSoundCase { "ProgramAfterState", { "--state", "{silent}", "--program", "3" }, { "--program", "3" } },
            SameSoundCase { "SetAfterProgramInAnyOrder", { "--set", "12=0.2", "--program", "3" },
                            { "--program", "3", "--set", "12=0.2" } },
            SameSoundCase { "SetAfterState", { "--set", "29=0.7", "--state", "{silent}" },
                            { "--state", "{defaults}", "--set", "29=0.7" } },
            SameSoundCase { "IdentifierOrIndex", { "--set", "r60=-0.5" }, { "--set", "60=-0.5" } },
            SameSoundCase { "LaterSetWins", { "--set", "12=0.9", "--set", "12=0.2" }, { "--set", "12=0.2" } },
            SameSoundCase { "ValuesBeyondTheRangeAreLimited", { "--set", "12=5", "--set", "60=-3" },
                            { "--set", "12=1", "--set", "60=-1" } }),
        CaseName {});

    struct ChangeCase
    {
        std::string name;
        std::vector<std::string> options;

        friend void PrintTo (const ChangeCase& c, std::ostream* os) { *os << c.name; }
    };

    class ChangedSound : public SettingsFixture, public ::testing::WithParamInterface<ChangeCase> {};

    TEST_P (ChangedSound, DiffersFromTheDefaults)
    {
        const WavContents plain = renderPhrase ("plain.wav", {});
        const WavContents wav = renderPhrase ("out.wav", expand (GetParam().options));

        ASSERT_TRUE (plain.valid && wav.valid);
        EXPECT_NE (firstDifference (plain, wav), -1);
    }

    INSTANTIATE_TEST_SUITE_P (Options, ChangedSound,
                              ::testing::Values (ChangeCase { "Program", { "--program", "2" } },
                                                 ChangeCase { "LastProgram", { "--program", "264" } },
                                                 ChangeCase { "Knob", { "--set", "12=0.1" } },
                                                 ChangeCase { "MatrixDepth", { "--set", "r60=-1" } },
                                                 ChangeCase { "State", { "--state", "{third}" } }),
                              CaseName {});

    // Silence from sample 0 shows the values are in force at once: had they been set after
    // the instrument was prepared, it would glide to them and sound for a few milliseconds.
    class ImmediateSettings : public SettingsFixture, public ::testing::WithParamInterface<ChangeCase> {};

    TEST_P (ImmediateSettings, SilenceTheOutputFromTheFirstSample)
    {
        const WavContents wav = renderPhrase ("out.wav", expand (GetParam().options));

        ASSERT_TRUE (wav.valid);
        EXPECT_GT (wav.length(), 0);
        EXPECT_EQ (firstSampleAbove (wav, std::numeric_limits<float>::denorm_min()), -1);
    }

    INSTANTIATE_TEST_SUITE_P (LevelZero, ImmediateSettings,
                              ::testing::Values (ChangeCase { "Set", { "--set", "29=0" } },
                                                 ChangeCase { "SetAfterProgram", { "--program", "6", "--set", "r29=0" } },
                                                 ChangeCase { "State", { "--state", "{silent}" } }),
                              CaseName {});
}
