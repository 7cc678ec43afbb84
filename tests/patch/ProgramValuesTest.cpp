#include "Parameters.h"
#include "ProgramBank.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace dorva;

namespace
{
    std::string hexFloat (float value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%a", static_cast<double> (value));
        return text;
    }

    TEST (ProgramValues, ProgramZeroIsTheDefaults)
    {
        EXPECT_TRUE (ProgramBank::makeProgram (0) == defaultPatch());
    }

    // A program as the values that differ from the defaults; everything else is the default.
    struct Difference
    {
        int index;
        float value;
    };

    struct ExpectedProgram
    {
        int program;
        std::vector<Difference> differences;
    };

    void PrintTo (const ExpectedProgram& expected, std::ostream* out)
    {
        *out << "program " << expected.program;
    }

    class GeneratedPrograms : public ::testing::TestWithParam<ExpectedProgram> {};

    // Compares all 96 values bit for bit, so that a term rounded in the wrong precision shows.
    TEST_P (GeneratedPrograms, MatchEveryValue)
    {
        const auto& expected = GetParam();

        Patch wanted = defaultPatch();
        for (const auto& d : expected.differences)
            wanted[d.index] = d.value;

        const Patch made = ProgramBank::makeProgram (expected.program);

        for (int i = 0; i < parameterCount; ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (made[i]), std::bit_cast<std::uint32_t> (wanted[i]))
                << parameterName (i, Language::english) << " (" << i << "): made " << hexFloat (made[i])
                << ", wanted " << hexFloat (wanted[i]);
    }

    // Worked out separately in single and double precision as the generator's rules say.
    INSTANTIATE_TEST_SUITE_P (ProgramBank, GeneratedPrograms, ::testing::Values (
        // category 0, variation 0: every term at its offset
        ExpectedProgram { 8, { { 0, 0x1.eb851ep-7f }, { 1, 0x1.ccccccp-1f }, { 3, 0x1.eb851ep-2f }, { 4, 0x1.99999ap-5f },
            { 5, 0x1.e147aep-2f }, { 12, 0x1.c28f5cp-3f }, { 13, 0x1.d70a3ep-3f }, { 17, 0x1.70a3d8p-3f },
            { 18, 0x1.ae147ap-1f }, { 20, 0x1.1eb852p-3f }, { 22, 0x1.333334p-3f }, { 23, 0x1p-2f },
            { 25, 0x1.eb851ep-4f }, { 27, 0.0f }, { 29, 0x1.60aa64p-2f }, { 33, 0x1.47ae14p-4f },
            { 47, 0x1.47ae14p-4f }, { 60, 0x1.0a3d7p-3f } } },
        // category 1, variation 9: odd SHAPE A, INTERVAL 17 / 48
        ExpectedProgram { 33, { { 0, 0x1p-1f }, { 1, 0x1.1eb852p-4f }, { 2, 0x1.6aaaaap-2f }, { 3, 0x1.47ae14p-1f },
            { 4, 0x1.eb851ep-6f }, { 7, 0x1.6d3a08p-2f }, { 11, 0x1.b4e81cp-2f }, { 12, 0x1.ae147ap-2f },
            { 13, 0x1.b851ecp-1f }, { 15, 0x1.c28f5cp-2f }, { 17, 0x1.dddddep-2f }, { 18, 0x1.d70a3ep-3f },
            { 20, 0x1.23d70ap-1f }, { 22, 0x1.28f5c2p-2f }, { 23, 0x1.4p-1f }, { 25, 0x1.f258cp-2f },
            { 27, 0x1.40da74p-3f }, { 29, 0x1.1a0276p-1f }, { 33, 0x1.0369dp-2f }, { 47, 0x1.b851ecp-2f },
            { 52, 0x1.851eb8p-3f }, { 60, 0x1.c28f5cp-1f } } },
        // category 3, variation 2: s = -12, INTERVAL (24 + 12) / 48
        ExpectedProgram { 58, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0x1.8p-1f }, { 3, 0x1.eb851ep-2f }, { 4, 0x1.333334p-3f },
            { 8, 0x1.99999ap-3f }, { 9, 0x1.189374p-1f }, { 12, 0x1.6147aep-1f }, { 13, 0x1.12c5fap-1f },
            { 17, 0x1.70a3d8p-3f }, { 18, 0x1.47ae14p-4f }, { 19, 0x1.c28f5cp-2f }, { 20, 0x1.1529a4p-1f },
            { 22, 0x1.b851ecp-2f }, { 23, 0x1p-1f }, { 25, 0x1.eb851ep-4f }, { 27, 0x1.dddddep-3f },
            { 29, 0x1.39581p-1f }, { 33, 0x1.47ae14p-4f }, { 34, 0x1.47ae14p-3f }, { 47, 0x1.a06d3ap-2f },
            { 58, 0x1.28f5c2p-2f }, { 60, 0x1.d70a3cp-2f } } },
        // category 5, variation 5: s = 24, INTERVAL 1
        ExpectedProgram { 93, { { 0, 0x1.47ae14p-5f }, { 1, 0x1.77cedap-1f }, { 2, 0x1p+0f }, { 4, 0x1.eb851ep-6f },
            { 5, 0x1.e147aep-2f }, { 6, 0x1.cac084p-8f }, { 11, 0x1.0a3d7p-2f }, { 12, 0x1.5c28f6p-2f },
            { 13, 0x1.c28f5cp-3f }, { 14, 0.0f }, { 17, 0x1.4e81b6p-2f }, { 18, 0.0f }, { 19, 0x1.d70a3ep-3f },
            { 20, 0x1.851eb8p-4f }, { 22, 0x1.28f5c2p-2f }, { 23, 0x1.cp-1f }, { 25, 0x1.369d04p-2f },
            { 27, 0.0f }, { 29, 0x1.333334p-1f }, { 33, 0x1.555556p-3f }, { 47, 0x1.333334p-3f },
            { 56, 0x1p+0f }, { 60, 0x1.4cccccp-1f }, { 64, 0x1.0e5604p-4f } } },
        // category 7, variation 10: LFO B by column
        ExpectedProgram { 130, { { 0, 0x1.f0a3d8p-1f }, { 1, 0x1.22d0e6p-1f }, { 2, 0x1.8p-1f }, { 3, 0x1.47ae14p-1f },
            { 4, 0x1.d3a06ep-2f }, { 11, 0x1.ccccccp-2f }, { 12, 0x1.b645a2p-2f }, { 13, 0x1.12c5fap-1f },
            { 17, 0x1.dddddep-2f }, { 18, 0x1.99999ap-1f }, { 20, 0x1.3f7ceep-2f }, { 21, 0x1.45f92cp-1f },
            { 22, 0x1.b851ecp-2f }, { 23, 0x1.8p-1f }, { 25, 0x1.f258cp-2f }, { 27, 0x1.dddddep-3f },
            { 29, 0x1.921ff2p-2f }, { 33, 0x1.0369dp-2f }, { 44, 0x1.7e4b18p-1f }, { 47, 0x1.c28f5cp-3f },
            { 49, 0x1.6872bp-4f }, { 60, 0x1.d70a3cp-2f } } },
        // category 12, variation 12: even INTERVAL 0.75
        ExpectedProgram { 212, { { 0, 0x1p-1f }, { 1, 0x1.eb851ep-2f }, { 2, 0x1.8p-1f }, { 3, 0x1.c7ae14p-1f },
            { 4, 0x1.3851ecp-1f }, { 8, 0x1.89374cp-7f }, { 12, 0x1.041894p-1f }, { 13, 0x1.d70a3ep-3f },
            { 16, 0x1.1d5accp-2f }, { 17, 0x1.3851ecp-1f }, { 18, 0x1.a3d70ap-1f }, { 19, 0x1.3d70a4p-1f },
            { 20, 0x1.04c758p-2f }, { 22, 0x1.333334p-3f }, { 23, 0x1p-2f }, { 24, 0x1.051eb8p-1f },
            { 25, 0x1.570a3ep-1f }, { 26, 0x1.851eb8p-1f }, { 27, 0x1.47ae14p-4f }, { 29, 0x1.a1cacp-2f },
            { 32, 0x1.0624dep-7f }, { 33, 0x1.5c28f6p-2f }, { 36, 0x1.51eb86p-2f }, { 42, 0x1.666666p-2f },
            { 47, 0x1.62fc96p-3f }, { 60, 0x1.ae147ap-1f } } },
        // category 13, variation 6: INTERVAL by column, e = 2
        ExpectedProgram { 222, { { 0, 0x1.99999ap-6f }, { 1, 0x1.62fc96p-4f }, { 2, 0x1.caaaap-1f }, { 4, 0x1.0f5c2ap-1f },
            { 5, 0x1.eb851ep-3f }, { 8, 0x1.b4e81cp-7f }, { 12, 0x1.4cccccp-1f }, { 13, 0x1.12c5fap-1f },
            { 17, 0x1.4b17e4p-2f }, { 18, 0x1.c7ae14p-1f }, { 19, 0x1.c28f5cp-3f }, { 20, 0x1.b4e81cp-2f },
            { 22, 0x1.b851ecp-2f }, { 23, 0x1p-2f }, { 25, 0x1.369d04p-2f }, { 27, 0x1.dddddep-3f },
            { 29, 0x1.685878p-2f }, { 33, 0x1.555556p-3f }, { 47, 0x1.3d70a4p-1f }, { 60, 0x1.d70a3cp-2f } } },
        // category 15, variation 15: the last program
        ExpectedProgram { 263, { { 0, 0x1.d70a3ep-1f }, { 1, 0x1.9ba5e2p-2f }, { 2, 0x1p-2f }, { 3, 0x1.70a3d8p-1f },
            { 4, 0x1.3851ecp-1f }, { 9, 0x1.47ae14p-2f }, { 12, 0x1.f7cedap-2f }, { 13, 0x1.6147aep-1f },
            { 16, 0x1.d70a3ep-2f }, { 17, 0x1.3851ecp-1f }, { 18, 0x1.b33334p-1f }, { 19, 0x1.a8f5c2p-1f },
            { 20, 0x1.978d5p-2f }, { 22, 0x1.23d70ap-1f }, { 23, 0x1p-2f }, { 24, 0x1.428f5cp-1f },
            { 25, 0x1.570a3ep-1f }, { 26, 0x1.c7ae14p-1f }, { 27, 0x1.47ae14p-1f }, { 28, 0x1p+0f },
            { 29, 0x1.eae7d4p-2f }, { 33, 0x1.5c28f6p-2f }, { 36, 0x1.51eb86p-2f }, { 39, 0x1.7ae148p-1f },
            { 42, 0x1.666666p-2f }, { 47, 0x1.28f5c4p-2f }, { 50, 0x1.1a9fcp-3f }, { 60, 0x1.147ae2p-2f } } }));

    TEST (ProgramValues, EveryProgramStaysWithinTheRanges)
    {
        for (int program = 0; program < ProgramBank::programCount; ++program)
        {
            const Patch patch = ProgramBank::makeProgram (program);

            for (int i = 0; i < parameterCount; ++i)
            {
                EXPECT_TRUE (std::isfinite (patch[i])) << "program " << program << ", " << parameterName (i, Language::english);
                EXPECT_GE (patch[i], parameterMinimum (i)) << "program " << program << ", " << parameterName (i, Language::english);
                EXPECT_LE (patch[i], parameterMaximum (i)) << "program " << program << ", " << parameterName (i, Language::english);
            }
        }
    }
}
