#include "Parameters.h"
#include "Reactor.h"

#include <gtest/gtest.h>

using namespace dorva;

// A value typed on the face is read with the parameter's own text-to-value: the text a host
// shows for a value, typed back, gives that value again; a text with no number changes nothing.

namespace
{
    struct TypedCase
    {
        const char* name;
        int index;
        float value; // the plain value whose host text is typed
    };

    void PrintTo (const TypedCase& c, std::ostream* out) { *out << c.name; }

    class TypedValues : public ::testing::TestWithParam<TypedCase> {};

TEST_P (TypedValues, TheHostsTextOfAValueGivesItBack)
{
    Reactor reactor;
    auto& typed = reactor.parameter (GetParam().index);
    juce::AudioProcessorParameter& parameter = typed;
    const juce::String hostText = parameter.getText (typed.convertTo0to1 (GetParam().value), 1024);

    ASSERT_TRUE (reactor.setParameterFromText (GetParam().index, hostText)) << hostText;
    EXPECT_EQ (parameter.getText (parameter.getValue(), 1024), hostText);
    EXPECT_NEAR (typed.get(), GetParam().value, 1e-4f) << hostText;
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, TypedValues,
    ::testing::Values (TypedCase { "KnobLow", knob::cutoff, 0.0f }, TypedCase { "KnobMiddle", knob::cutoff, 0.4375f },
                       TypedCase { "KnobTop", knob::level, 1.0f }, TypedCase { "DepthNegative", matrixIndex (3, 4), -0.625f },
                       TypedCase { "DepthZero", matrixIndex (3, 4), 0.0f }, TypedCase { "DepthTop", matrixIndex (0, 0), 1.0f },
                       TypedCase { "SteppedInterval", knob::interval, intervalValue (7.0f) },
                       TypedCase { "SteppedOctaveDivider", knob::lfoB, 0.75f }),
    [] (const auto& tested) { return std::string (tested.param.name); });

TEST (TypedValueTexts, AreLimitedToTheRangeOrRefused)
{
    struct Typed { const char* text; int index; bool taken; float value; };
    const Typed table[] {
        { "  0.5  ", knob::drive, true, 0.5f },
        { "7", knob::drive, true, 1.0f },
        { "-3", matrixIndex (0, 1), true, -1.0f },
        { "-0.25", knob::drive, true, 0.0f },
        { "abc", knob::drive, false, 0.3f },
        { "", knob::drive, false, 0.3f },
    };

    for (const auto& t : table)
    {
        Reactor reactor;
        reactor.setParameterValue (t.index, 0.3f);
        EXPECT_EQ (reactor.setParameterFromText (t.index, t.text), t.taken) << t.text;
        EXPECT_EQ (reactor.parameter (t.index).get(), t.value) << t.text;
        EXPECT_EQ (reactor.canUndo(), t.taken) << t.text;
    }
}
}
