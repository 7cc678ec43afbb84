#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

void prepareVirtualDisplay()
{
    // The connection stays open for the program's life: a virtual display whose last client
    // leaves starts afresh and forgets its atoms.
    static Display* const display = XOpenDisplay (nullptr);

    if (display != nullptr)
    {
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        XFlush (display);
    }
}
