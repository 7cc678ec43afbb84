#pragma once

// A size of the editor's window to test at, named for the case it gives.

#include <string>

namespace dorva
{
    struct WindowSize
    {
        std::string name;
        int width, height;
    };
}
