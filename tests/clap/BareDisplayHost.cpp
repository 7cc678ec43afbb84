// A host that keeps Xlib's default error handler, as many do: any X error on any of the
// process's display connections ends it (status 1, "X Error of failed request"). It opens
// the instrument's face in a window of its own, on the display it is given, runs the face's
// message loop from its timer for a while and closes the face again; it ends with status 0
// only if it lived through that and saw the face shown.
//   clap_bare_display_host    (DISPLAY: a display no window manager has used)

#include "ClapHost.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace dorva::claptest;

namespace
{
    bool childShown (Display* display, ::Window parent)
    {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        bool shown = false;
        if (XQueryTree (display, parent, &root, &up, &children, &count) != 0 && count > 0)
        {
            XWindowAttributes a {};
            shown = XGetWindowAttributes (display, children[0], &a) != 0 && a.map_state == IsViewable;
        }
        if (children != nullptr)
            XFree (children);
        return shown;
    }
}

int main()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no display\n");
        return 2;
    }
    const ::Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1200, 800, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    int status = 2;
    {
        Host host;
        if (! host.create())
        {
            std::fprintf (stderr, "the instrument was not created\n");
            return 2;
        }
        const auto& gui = *host.gui();
        clap_window_t parent { CLAP_WINDOW_API_X11, {} };
        parent.x11 = window;
        if (! (gui.create (host.plugin, CLAP_WINDOW_API_X11, false) && gui.set_parent (host.plugin, &parent)
               && gui.show (host.plugin)))
        {
            std::fprintf (stderr, "the face was not shown\n");
            return 2;
        }

        // Two seconds of the face's message loop, as the host's main loop runs it (the face
        // paints, asks whether it is showing, and reads its window's properties meanwhile).
        bool shown = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (std::chrono::steady_clock::now() < end)
        {
            host.fireTimers();
            XSync (display, False);
            shown = shown || childShown (display, window);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        gui.hide (host.plugin);
        gui.destroy (host.plugin);
        for (int i = 0; i < 20; ++i)
        {
            host.fireTimers();
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        status = shown ? 0 : 3;
        std::printf (shown ? "the face was shown, and the host lived\n" : "the face never showed\n");
    }
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    return status;
}
