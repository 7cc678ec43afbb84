#include "RenderFixture.h"

using namespace dorva;

// A long render shows its progress when standard error is a terminal, and only then.

namespace
{
    // About a minute of sound: long enough for the line to appear on any machine.
    const std::vector<std::string> longRender { "--demo", "--program", "8", "--tail", "60" };

    using Progress = RenderFixture;

    TEST_F (Progress, IsShownOnATerminal)
    {
        auto arguments = longRender;
        arguments.push_back (scratch.path ("out.wav"));
        const ToolResult result = runToolOnTerminal (arguments);

        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_NE (result.err.find ("rendering: "), std::string::npos) << result.err;
        EXPECT_TRUE (readWav (scratch.file ("out.wav")).valid);
    }

    TEST_F (Progress, IsNotWrittenIntoAFile)
    {
        const WavContents wav = renderTo ("out.wav", longRender); // expects nothing on standard error
        EXPECT_TRUE (wav.valid);
    }
}
