#include "ToolOutput.h"

#include <cstdio>

namespace dorva
{
    ExitCode report (ExitCode code, const std::string& message)
    {
        std::fprintf (stderr, "dorva-render: %s\n", message.c_str());
        return code;
    }

    juce::File fileAt (const std::string& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
    }
}
