#include "DesktopAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace dorva
{
    DesktopAtoms::DesktopAtoms()
    {
        auto* x = XOpenDisplay (nullptr);
        if (x == nullptr)
            return;

        // The atoms JUCE looks up without creating them.
        for (const char* name : { "WM_CHANGE_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "WM_STATE", "WM_TAKE_FOCUS",
                                  "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_MOVERESIZE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WORKAREA", "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
            XInternAtom (x, name, False);

        XSync (x, False);
        display = x;
    }

    DesktopAtoms::~DesktopAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (static_cast<Display*> (display));
    }
}
