#include "CaseName.h"
#include "OutputCeiling.h"
#include "RenderFixture.h"

using namespace dorva;

// The file a render writes: its length, rate and depth, its samples, and its sameness from
// run to run and from one block size to another.

namespace
{
    struct LengthCase
    {
        std::string name;
        int rate;
        int block; // 0: the default
        double tail;

        friend void PrintTo (const LengthCase& c, std::ostream* os) { *os << c.name; }
    };

    class RenderedLength : public RenderFixture, public ::testing::WithParamInterface<LengthCase> {};

    TEST_P (RenderedLength, IsTheLastEventPlusTheTailAtTheGivenRate)
    {
        const auto& c = GetParam();
        std::vector<std::string> options { "--rate", std::to_string (c.rate) };

        if (c.block > 0)
            options.insert (options.end(), { "--block", std::to_string (c.block) });

        const WavContents wav = renderPhrase ("out.wav", options, c.tail);

        ASSERT_TRUE (wav.valid);
        EXPECT_EQ (wav.sampleRate, c.rate);
        EXPECT_EQ (wav.channels, 2);
        EXPECT_EQ (wav.length(), samplesOf (phraseEndSeconds, c.rate) + samplesOf (c.tail, c.rate));

        float peak = 0.0f;

        for (int ch = 0; ch < wav.channels; ++ch)
            for (int i = 0; i < wav.length(); ++i)
            {
                const float x = wav.samples.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x)) << "channel " << ch << " sample " << i;
                ASSERT_LE (std::abs (x), output::ceiling) << "channel " << ch << " sample " << i;
                peak = std::max (peak, std::abs (x));
            }

        EXPECT_GT (peak, 0.01f);
    }

    INSTANTIATE_TEST_SUITE_P (Rates, RenderedLength,
                              ::testing::Values (LengthCase { "Default48k", 48000, 0, 0.25 },
                                                 LengthCase { "Rate44100Block100", 44100, 100, 0.3 },
                                                 LengthCase { "Rate96000Block1", 96000, 1, 0.1 },
                                                 LengthCase { "NoTail", 48000, 0, 0.0 },
                                                 LengthCase { "Rate22050BlockLongerThanTheFile", 22050, 65536, 0.2 }),
                              CaseName {});

    struct FormatCase
    {
        std::string name;
        std::vector<std::string> options;
        int bits;
        bool isFloat;

        friend void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }
    };

    class SampleFormats : public RenderFixture, public ::testing::WithParamInterface<FormatCase> {};

    TEST_P (SampleFormats, GiveTheirDepthAndTheSameSignal)
    {
        const auto& c = GetParam();
        const WavContents reference = renderPhrase ("reference.wav", {});
        const WavContents wav = renderPhrase ("out.wav", c.options);

        ASSERT_TRUE (wav.valid);
        EXPECT_EQ (wav.bitsPerSample, c.bits);
        EXPECT_EQ (wav.isFloat, c.isFloat);
        ASSERT_EQ (wav.length(), reference.length());

        // Within one step of the integer formats, of the full scale.
        const float step = std::ldexp (1.0f, 1 - c.bits);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < wav.length(); ++i)
                ASSERT_NEAR (wav.samples.getSample (ch, i), reference.samples.getSample (ch, i), step)
                    << "channel " << ch << " sample " << i;
    }

    INSTANTIATE_TEST_SUITE_P (Formats, SampleFormats,
                              ::testing::Values (FormatCase { "DefaultIsFloat", {}, 32, true },
                                                 FormatCase { "Float", { "--format", "f32" }, 32, true },
                                                 FormatCase { "Integer24", { "--format", "s24" }, 24, false },
                                                 FormatCase { "Integer16", { "--format=s16" }, 16, false }),
                              CaseName {});

    using Repeatability = RenderFixture;

    TEST_F (Repeatability, TheSameInputGivesTheSameBytes)
    {
        for (const auto& name : { "first.wav", "second.wav" })
            renderTo (name, { "--demo", "--program", "5", "--tail", "1" });

        juce::MemoryBlock first, second;
        ASSERT_TRUE (scratch.file ("first.wav").loadFileAsData (first));
        ASSERT_TRUE (scratch.file ("second.wav").loadFileAsData (second));
        EXPECT_GT (first.getSize(), 0u);
        EXPECT_TRUE (first == second);
    }

    TEST_F (Repeatability, AnExistingFileIsReplaced)
    {
        ASSERT_TRUE (scratch.file ("out.wav").replaceWithText ("an older file"));
        const WavContents wav = renderPhrase ("out.wav", {});

        EXPECT_TRUE (wav.valid);
        EXPECT_EQ (scratch.names(), juce::StringArray ({ "out.wav", "phrase.mid" }));
    }

    // Events are placed at their samples whatever the block size, and nothing else depends on
    // the blocks while the parameters and the tempo stay put.
    class BlockSizes : public RenderFixture, public ::testing::WithParamInterface<int> {};

    TEST_P (BlockSizes, DoNotChangeTheSound)
    {
        const std::vector<std::string> demo { "--demo", "--tail", "0.5" };
        const WavContents reference = renderTo ("reference.wav", demo);

        auto options = demo;
        options.insert (options.end(), { "--block", std::to_string (GetParam()) });
        const WavContents wav = renderTo ("out.wav", options);

        ASSERT_TRUE (reference.valid && wav.valid);
        EXPECT_EQ (firstDifference (reference, wav), -1);
    }

    INSTANTIATE_TEST_SUITE_P (Blocks, BlockSizes, ::testing::Values (1, 37, 500, 4096));
}
