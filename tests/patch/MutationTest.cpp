#include "Mutation.h"
#include "Parameters.h"
#include "ProgramBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace dorva;

// MUTATE nudges a patch: every value stays in its range and near where it was, the loudness,
// the tuning and the pitch modulation stay as they are, and cells are cut and connected now
// and then at the rates the rule gives.

namespace
{
    constexpr std::uint32_t anyStart = 20261221u;
    constexpr int presses = 4000;

    bool isZero (float v) { return std::fpclassify (v) == FP_ZERO; }

    struct Tally
    {
        int connected = 0; // connected cells met, outside the PITCH column
        int cut = 0;
        int empty = 0;     // empty cells met, outside the PITCH column
        int connectedNew = 0;
        int knobsMoved = 0;
    };

    // Checks one press against the rule and counts what it did.
    void checkPress (const Patch& before, const Patch& after, Tally& tally)
    {
        for (int k = 0; k < knobCount; ++k)
        {
            ASSERT_GE (after[k], 0.0f) << k;
            ASSERT_LE (after[k], 1.0f) << k;
            ASSERT_LE (std::abs (after[k] - before[k]), MutationRule::knobStep + 1e-6f) << k;
            if (k == knob::level || k == knob::interval)
                ASSERT_EQ (after[k], before[k]) << k;
            else if (std::abs (after[k] - before[k]) > 0.0f)
                ++tally.knobsMoved;
        }

        for (int s = 0; s < matrixSide; ++s)
        {
            for (int d = 0; d < matrixSide; ++d)
            {
                const int i = matrixIndex (s, d);
                ASSERT_GE (after[i], -1.0f) << i;
                ASSERT_LE (after[i], 1.0f) << i;

                if (d == destination::pitch)
                {
                    ASSERT_EQ (after[i], before[i]) << i;
                }
                else if (isZero (before[i]))
                {
                    ++tally.empty;
                    if (! isZero (after[i]))
                    {
                        ++tally.connectedNew;
                        ASSERT_GE (std::abs (after[i]), MutationRule::smallestNewDepth) << i;
                        ASSERT_LE (std::abs (after[i]), MutationRule::largestNewDepth) << i;
                    }
                }
                else
                {
                    ++tally.connected;
                    if (isZero (after[i]))
                        ++tally.cut;
                    else
                        ASSERT_LE (std::abs (after[i] - before[i]), MutationRule::depthStep + 1e-6f) << i;
                }
            }
        }
    }
}

TEST (Mutation, RepeatedPressesFollowTheRuleFromEveryProgram)
{
    MutationRandom random (anyStart);
    Tally tally;

    for (int n = 0; n < presses; ++n)
    {
        const Patch before = ProgramBank::makeProgram (n % ProgramBank::programCount);
        const Patch after = mutated (before, random);
        ASSERT_NO_FATAL_FAILURE (checkPress (before, after, tally)) << "press " << n;
    }

    // Nearly every knob moves on every press (a value at an end may stay there).
    EXPECT_GT (tally.knobsMoved, presses * (knobCount - 2) * 9 / 10);
    // One in sixteen connected cells is cut, one in forty-eight empty ones connected.
    EXPECT_NEAR (static_cast<double> (tally.cut) / tally.connected, 1.0 / MutationRule::cutOneIn, 0.01);
    EXPECT_NEAR (static_cast<double> (tally.connectedNew) / tally.empty, 1.0 / MutationRule::connectOneIn, 0.004);
}

TEST (Mutation, PressesOnAPatchWalkAwayFromItButStayInRange)
{
    MutationRandom random (anyStart);
    Patch patch = ProgramBank::makeProgram (0);
    patch[knob::cutoff] = 1.0f;
    patch[knob::res] = 0.0f;

    Tally tally;
    for (int n = 0; n < 200; ++n)
    {
        const Patch next = mutated (patch, random);
        ASSERT_NO_FATAL_FAILURE (checkPress (patch, next, tally)) << "press " << n;
        patch = next;
    }

    EXPECT_EQ (patch[knob::level], ProgramBank::makeProgram (0)[knob::level]);
    EXPECT_LT (patch[knob::cutoff], 1.0f);
}

TEST (Mutation, TheSameStartGivesTheSamePresses)
{
    const Patch patch = ProgramBank::makeProgram (3);
    MutationRandom a (anyStart);
    MutationRandom b (anyStart);
    MutationRandom other (anyStart + 1);

    const Patch first = mutated (patch, a);
    EXPECT_EQ (first, mutated (patch, b));
    EXPECT_NE (first, mutated (patch, other));
    EXPECT_NE (first, mutated (patch, a)); // the source moves on
}
