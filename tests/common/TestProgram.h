#pragma once

// What every test program that starts JUCE shares. The whole run has a home folder of its own
// in the temporary folder, so nothing is read from or written to the user's (the family
// settings, JUCE's standalone settings, ~/.lv2, ~/.vst3); the desktop atoms are defined on the
// display when there is one; and in a build with JUCE's assertions on, an assertion that fails
// in this process fails the test that was running.

#include <gtest/gtest.h>

namespace dorva
{
    int runTestProgram (int argc, char** argv);

    // True when the program could open the X display it was given.
    bool displayAvailable();

    // While one lives, JUCE's assertions are counted instead of failing the test: for a case that
    // plays a host breaking JUCE's rules on purpose (a normalised value outside 0 to 1, or not a
    // number), which JUCE reports with an assertion in a build that has them on.
    class ExpectedAssertions
    {
    public:
        ExpectedAssertions();
        ~ExpectedAssertions();

        ExpectedAssertions (const ExpectedAssertions&) = delete;
        ExpectedAssertions& operator= (const ExpectedAssertions&) = delete;
    };
}

// For a case that shows windows or menus: without a display it is skipped, with the reason.
#define DORVA_SKIP_WITHOUT_DISPLAY()                                                              \
    if (::dorva::displayAvailable()) {}                                                           \
    else                                                                                          \
        GTEST_SKIP() << "needs an X display and none could be opened (DISPLAY is unset or "       \
                        "unreachable); scripts/test.sh runs the tests under xvfb-run"
