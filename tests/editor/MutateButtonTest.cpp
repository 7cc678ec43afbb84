#include "PanelMouse.h"

#include <algorithm>
#include <cmath>

using namespace dorva;

// MUTATE pressed on the face: the patch nudged around where it is, from the instance's own
// random source, each changed value one complete gesture in index order, the loudness and the
// current program left alone, and RESET bringing the program back exactly.

using Note = ParameterRecorder::Note;

namespace
{
    constexpr int mutateX = 835, mutateY = 35;
    constexpr int resetX = 980, resetY = 35;
}

TEST_F (PlayedPanel, MutateFromAFixedStartingValueGivesTheseValues)
{
    reactor.loadProgram (0);
    reactor.restartMutation (20261221u);
    host.notes.clear();

    mouse.click (mutateX, mutateY);

    // The first program's 96 values after one press, knobs then the matrix row by row.
    constexpr float expected[parameterCount] {
        0.463064283f, 0.135212407f, 0.5f, 0.613822579f, 0.328466445f, 0.325375348f, 0.0f, 0.186536938f,
        0.0870795548f, 0.133176893f, 0.0763609111f, 0.293645978f, 0.429805875f, 0.397801995f, 0.0517932102f, 0.315752536f,
        0.0f, 0.315413058f, 0.449990034f, 0.382768244f, 0.317394793f, 0.571700752f, 0.353111178f, 0.548395693f,
        0.170761615f, 0.338551998f, 0.459748119f, 0.3336564f, 0.698513448f, 0.550000012f, 0.520995617f, 0.428028584f,
        0.0f, 0.132700115f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.289789647f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.681071579f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.143571675f, 0.0f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.544023216f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.572211683f, 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.755309641f, 0.0f
    };

    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ (value (i), expected[i]) << "parameter " << i;
    EXPECT_EQ (reactor.currentProgram.load(), 0);
}

TEST_F (PlayedPanel, MutateKeepsLevelAndProgramStaysInRangeAndSendsOneGesturePerChangedValue)
{
    reactor.restartMutation (99u);

    for (const int program : { 0, 3, 7, 8, 100, 263 })
    {
        reactor.loadProgram (program);

        for (int press = 0; press < 30; ++press)
        {
            const Patch before = reactor.currentPatch();
            host.notes.clear();

            mouse.click (mutateX, mutateY);
            const Patch after = reactor.currentPatch();

            EXPECT_EQ (reactor.currentProgram.load(), program);
            EXPECT_EQ (after[knob::level], before[knob::level]);

            std::vector<Note> expected;
            for (int i = 0; i < parameterCount; ++i)
            {
                EXPECT_GE (after[i], reactor.parameter (i).range.start) << i;
                EXPECT_LE (after[i], reactor.parameter (i).range.end) << i;

                if (! juce::exactlyEqual (after[i], before[i]))
                {
                    const auto one = ParameterRecorder::oneGesture (i);
                    expected.insert (expected.end(), one.begin(), one.end());
                }
            }

            // A value the mutation moves by less than the parameter can hold still gets its
            // gesture; every gesture is complete and they come in index order.
            EXPECT_GE (host.notes.size(), expected.size());
            EXPECT_EQ (host.notes.size() % 3, 0u);
            EXPECT_TRUE (host.everyValueInsideAGesture());
            int last = -1;
            for (std::size_t k = 0; k + 2 < host.notes.size(); k += 3)
            {
                EXPECT_EQ (host.notes[k].kind, ParameterRecorder::begin);
                EXPECT_GT (host.notes[k].index, last);
                last = host.notes[k].index;
            }
            EXPECT_TRUE (std::includes (host.notes.begin(), host.notes.end(), expected.begin(), expected.end(),
                                        [] (const Note& a, const Note& b) { return a.index < b.index; }));
        }
    }
}

TEST_F (PlayedPanel, ResetAfterMutateRestoresTheProgramExactly)
{
    reactor.loadProgram (21);
    const Patch program = reactor.currentPatch();
    reactor.restartMutation (5u);

    for (int press = 0; press < 5; ++press)
        mouse.click (mutateX, mutateY);
    ASSERT_NE (reactor.currentPatch(), program);

    mouse.click (resetX, resetY);
    EXPECT_EQ (reactor.currentPatch(), program);
    EXPECT_EQ (reactor.currentProgram.load(), 21);
}

TEST (MutateSource, TheSameStartingValueRepeatsAndInstancesDiffer)
{
    Reactor a, b;
    a.loadProgram (2);
    b.loadProgram (2);
    a.restartMutation (17u);
    b.restartMutation (17u);
    a.mutate();
    b.mutate();
    EXPECT_EQ (a.currentPatch(), b.currentPatch());

    // Instances start from their own random values: two fresh ones rarely mutate alike.
    Reactor c, d;
    c.loadProgram (2);
    d.loadProgram (2);
    c.mutate();
    d.mutate();
    EXPECT_NE (c.currentPatch(), d.currentPatch());
}
