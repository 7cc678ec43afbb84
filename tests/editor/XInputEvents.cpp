#include "XInputEvents.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace dorva
{
    namespace
    {
        // The fields a key event and a button event share: where it goes and when.
        template <typename Event>
        void address (Event& event, int type, Display* x, Window target, unsigned long time, int atX, int atY)
        {
            event.type = type;
            event.display = x;
            event.window = target;
            event.root = DefaultRootWindow (x);
            event.subwindow = None;
            event.time = time;
            event.x = event.x_root = atX;
            event.y = event.y_root = atY;
            event.same_screen = True;
        }
    }

    XInputEvents::XInputEvents() : display (XOpenDisplay (nullptr)) {}

    XInputEvents::~XInputEvents()
    {
        if (display != nullptr)
            XCloseDisplay (static_cast<Display*> (display));
    }

    bool XInputEvents::provideKey (unsigned long keySymbol)
    {
        auto* x = static_cast<Display*> (display);

        if (x == nullptr)
            return false;

        if (XKeysymToKeycode (x, keySymbol) != 0)
            return true;

        int lowest = 0, highest = 0, perKey = 0;
        XDisplayKeycodes (x, &lowest, &highest);
        auto* symbols = XGetKeyboardMapping (x, static_cast<KeyCode> (lowest), highest - lowest + 1, &perKey);
        bool provided = false;

        for (int code = highest; code >= lowest && ! provided; --code)
        {
            const auto* row = symbols + (code - lowest) * perKey;
            bool unused = true;

            for (int k = 0; k < perKey; ++k)
                unused = unused && row[k] == NoSymbol;

            if (unused)
            {
                KeySym both[] = { keySymbol, keySymbol };
                XChangeKeyboardMapping (x, code, 2, both, 1);
                XSync (x, False);
                provided = true;
            }
        }

        XFree (symbols);
        return provided;
    }

    void XInputEvents::press (void* window, unsigned long keySymbol) { send (window, keySymbol, true, ++clock); }
    void XInputEvents::release (void* window, unsigned long keySymbol) { send (window, keySymbol, false, ++clock); }

    void XInputEvents::repeat (void* window, unsigned long keySymbol)
    {
        ++clock;
        send (window, keySymbol, false, clock);
        send (window, keySymbol, true, clock);
    }

    void XInputEvents::send (void* window, unsigned long keySymbol, bool down, unsigned long time)
    {
        auto* x = static_cast<Display*> (display);
        const auto target = reinterpret_cast<Window> (window);

        XEvent event {};
        address (event.xkey, down ? KeyPress : KeyRelease, x, target, time, 1, 1);
        event.xkey.keycode = XKeysymToKeycode (x, keySymbol);

        XSendEvent (x, target, True, down ? KeyPressMask : KeyReleaseMask, &event);
        XSync (x, False);
    }

    void XInputEvents::click (void* window, int x, int y)
    {
        auto* xd = static_cast<Display*> (display);
        const auto target = reinterpret_cast<Window> (window);

        for (const bool down : { true, false })
        {
            XEvent event {};
            address (event.xbutton, down ? ButtonPress : ButtonRelease, xd, target, ++clock, x, y);
            event.xbutton.button = Button1;
            event.xbutton.state = down ? 0 : Button1Mask;
            XSendEvent (xd, target, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
        }

        XSync (xd, False);
    }

    void XInputEvents::takeFocusAway()
    {
        auto* x = static_cast<Display*> (display);
        XSetInputFocus (x, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync (x, False);
    }

    void XInputEvents::nudge (void* window)
    {
        auto* x = static_cast<Display*> (display);
        const auto target = reinterpret_cast<Window> (window);

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = x;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom (x, "DORVA_TEST_NUDGE", False);
        event.xclient.format = 32;

        XSendEvent (x, target, False, NoEventMask, &event);
        XSync (x, False);
    }
}
