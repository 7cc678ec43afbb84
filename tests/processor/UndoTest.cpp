#include "HostRecorder.h"
#include "ProgramBank.h"
#include "ReactorFixture.h"

#include <bit>
#include <functional>
#include <set>

using namespace dorva;

// Undo and redo: each edit the face makes is one step; undoing it puts back the values it
// changed, the program and preset it named and the changed-sound mark, and tells the host of
// exactly those values, each in a gesture; redo does the same forwards.

namespace
{
    struct Shown
    {
        Patch values;
        int program;
        std::string preset;
        bool changed;

        bool operator== (const Shown& other) const
        {
            for (int i = 0; i < parameterCount; ++i)
                if (std::bit_cast<std::uint32_t> (values[i]) != std::bit_cast<std::uint32_t> (other.values[i]))
                    return false;

            return program == other.program && preset == other.preset && changed == other.changed;
        }
    };

    Shown shown (Reactor& r)
    {
        return { r.currentPatch(), r.currentProgram.load(), r.userPreset(), r.soundChanged() };
    }

    void dragKnob (Reactor& r, int index, std::initializer_list<float> path)
    {
        r.beginEdit();
        r.parameter (index).beginChangeGesture();
        for (float v : path)
            r.setParameterValue (index, v);
        r.parameter (index).endChangeGesture();
        r.endEdit();
    }

    struct EditCase
    {
        const char* name;
        std::function<void (Reactor&)> edit;
    };

    void PrintTo (const EditCase& c, std::ostream* out) { *out << c.name; }

    // The parameters whose bits differ.
    std::set<int> differing (const Patch& a, const Patch& b)
    {
        std::set<int> indices;
        for (int i = 0; i < parameterCount; ++i)
            if (std::bit_cast<std::uint32_t> (a[i]) != std::bit_cast<std::uint32_t> (b[i]))
                indices.insert (i);
        return indices;
    }

    std::vector<HostNotification> gesturesOf (const std::set<int>& indices)
    {
        std::vector<HostNotification> expected;
        for (int i : indices)
            for (const auto& n : HostRecorder::oneGesture (i))
                expected.push_back (n);
        return expected;
    }

    class UndoSteps : public ::testing::TestWithParam<EditCase>
    {
    protected:
        void SetUp() override
        {
            // Program 5 with an edit, written as the host writes: no step to undo yet.
            reactor.currentProgram.store (5);
            const Patch program = ProgramBank::makeProgram (5);
            for (int i = 0; i < parameterCount; ++i)
                reactor.setParameterValue (i, program[i]);
            reactor.setParameterValue (knob::cutoff, 0.125f);
            reactor.setParameterValue (matrixIndex (2, 2), 0.4f);
            reactor.setParameterValue (matrixIndex (1, 1), 0.5f);
            reactor.restartMutation (7u);
        }

        Reactor reactor;
    };

TEST_P (UndoSteps, EachEditIsOneStepBackAndForth)
{
    const Shown before = shown (reactor);
    GetParam().edit (reactor);
    const Shown after = shown (reactor);
    ASSERT_FALSE (before == after) << "the edit changes something";
    const auto changed = differing (before.values, after.values);

    {
        HostRecorder host (reactor);
        ASSERT_TRUE (reactor.undo());
        EXPECT_TRUE (shown (reactor) == before);
        EXPECT_EQ (host.notifications, gesturesOf (changed));
    }

    EXPECT_FALSE (reactor.undo()) << "one step only";

    {
        HostRecorder host (reactor);
        ASSERT_TRUE (reactor.redo());
        EXPECT_TRUE (shown (reactor) == after);
        EXPECT_EQ (host.notifications, gesturesOf (changed));
    }

    EXPECT_FALSE (reactor.redo());
}

INSTANTIATE_TEST_SUITE_P (
    Edits, UndoSteps,
    ::testing::Values (
        EditCase { "DragOfAKnob", [] (Reactor& r) { dragKnob (r, knob::res, { 0.1f, 0.2f, 0.3f, 0.9f }); } },
        EditCase { "ClickOnAnEmptyCell", [] (Reactor& r) { r.toggleConnection (matrixIndex (0, 7), 0.0f); } },
        EditCase { "RightClickOnACell", [] (Reactor& r) { r.invertDepth (matrixIndex (2, 2)); } },
        EditCase { "RightClickOnAKnob", [] (Reactor& r) { r.restoreFromProgram (knob::cutoff); } },
        EditCase { "ProgramChosen", [] (Reactor& r) { r.loadProgram (40); } },
        EditCase { "NextProgram", [] (Reactor& r) { r.stepProgram (1); } },
        EditCase { "Mutate", [] (Reactor& r) { r.mutate(); } },
        EditCase { "Reset", [] (Reactor& r) { r.resetToProgram(); } },
        EditCase { "TypedValue", [] (Reactor& r) { r.setParameterFromText (knob::drive, "0.75"); } },
        EditCase { "ProgramValueOfACell", [] (Reactor& r) { r.restoreProgramValue (matrixIndex (1, 1)); } },
        EditCase { "UserPresetLoaded", [] (Reactor& r) { r.applyUserPreset ({ "Lead", 77, ProgramBank::makeProgram (77) }); } }),
    [] (const auto& tested) { return std::string (tested.param.name); });

TEST (Undo, ANewEditAfterAnUndoClearsRedoAndAHundredStepsAreKept)
{
    Reactor reactor;
    const Patch start = reactor.currentPatch();

    for (int i = 1; i <= 120; ++i)
        dragKnob (reactor, knob::res, { static_cast<float> (i) / 128.0f });

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (reactor.undo()) << i;
    EXPECT_EQ (reactor.parameter (knob::res).get(), 20.0f / 128.0f);

    dragKnob (reactor, knob::drive, { 0.5f });
    EXPECT_FALSE (reactor.canRedo());
    EXPECT_FALSE (reactor.redo());
    ASSERT_TRUE (reactor.undo());
    EXPECT_EQ (reactor.parameter (knob::drive).get(), start[knob::drive]);
}

TEST (Undo, AValueMovedOutsideTheStepStaysWhenTheStepIsUndone)
{
    Reactor reactor;
    dragKnob (reactor, knob::res, { 0.9f });
    reactor.setParameterValue (knob::drive, 0.3f); // the host's automation, or a learned controller
    ASSERT_TRUE (reactor.undo());
    EXPECT_EQ (reactor.parameter (knob::drive).get(), 0.3f);
    EXPECT_NE (reactor.parameter (knob::res).get(), 0.9f);
}

TEST (ChangedSound, ShowsAfterAnEditAndGoesWithALoad)
{
    Reactor reactor;
    EXPECT_FALSE (reactor.soundChanged());
    dragKnob (reactor, knob::res, { 0.9f });
    EXPECT_TRUE (reactor.soundChanged());
    reactor.loadProgram (3);
    EXPECT_FALSE (reactor.soundChanged());
    reactor.mutate();
    EXPECT_TRUE (reactor.soundChanged());
    reactor.resetToProgram();
    EXPECT_FALSE (reactor.soundChanged());
    const auto revision = reactor.soundsRevision();
    reactor.applyUserPreset ({ "Mine", 3, [] { Patch p = ProgramBank::makeProgram (3); p[0] = 0.5f; return p; }() });
    EXPECT_FALSE (reactor.soundChanged());
    EXPECT_NE (reactor.soundsRevision(), revision) << "a host asking whether the state changed hears of it";
    EXPECT_EQ (reactor.userPreset(), "Mine");
    ASSERT_TRUE (reactor.undo());
    EXPECT_EQ (reactor.userPreset(), "");
}
}
