#include "DisplayCheck.h"

#include <X11/Xlib.h>

namespace dorva
{
    DisplayCheck::DisplayCheck() : display (XOpenDisplay (nullptr)) {}

    DisplayCheck::~DisplayCheck()
    {
        if (display != nullptr)
            XCloseDisplay (static_cast<Display*> (display));
    }
}
