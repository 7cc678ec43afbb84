#include "Reactor.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

using namespace dorva;

// Making and destroying an instance has no effect outside it. JUCE's shared random source (one
// per thread) is what the host and every other plug-in on that thread draw from: an instance
// that took its MUTATE start from there would shift their sequences.
TEST (Construction, LeavesTheThreadsSharedRandomSourceWhereItWas)
{
    constexpr juce::int64 start = 20260101;
    {
        // JUCE warns (by an assertion) that setting its shared source disturbs whoever else
        // draws from it, which is what this looks for.
        const ExpectedAssertions settingTheSharedSource;
        juce::Random::getSystemRandom().setSeed (start);
    }
    {
        Reactor reactor;
        reactor.mutate();
    }

    juce::Random untouched (start);
    EXPECT_EQ (juce::Random::getSystemRandom().nextInt(), untouched.nextInt());
}
