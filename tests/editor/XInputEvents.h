#pragma once

// Input as the X server delivers it to a window: presses and releases of one key, a held key's
// automatic repeat (a release and a press with the same time stamp), a click of the left
// button and the focus taken away from every window. The focus belongs to the whole display, so
// the tests that use this run on a display of their own. Sent through a display connection of its own, so they reach
// JUCE's connection the way a keyboard's do.

namespace dorva
{
    class XInputEvents
    {
    public:
        static constexpr unsigned long controlKey = 0xffe3; // the left Ctrl key's symbol

        XInputEvents();
        ~XInputEvents();

        XInputEvents (const XInputEvents&) = delete;
        XInputEvents& operator= (const XInputEvents&) = delete;

        bool opened() const { return display != nullptr; }

        // Makes sure the display's keyboard has a key for the symbol (a Latin-1 character's symbol
        // is its code): a key without symbols gets it if there is none. False if none is free.
        bool provideKey (unsigned long keySymbol);

        // `window` is the native window handle of a JUCE peer.
        void press (void* window, unsigned long keySymbol);
        void release (void* window, unsigned long keySymbol);
        void repeat (void* window, unsigned long keySymbol);

        // A press and release of the left button at a point of the window, in its pixels.
        void click (void* window, int x, int y);

        // The focus to the pointer's root, so that no window of the program has it.
        void takeFocusAway();

        // A message of no meaning to the window, so that its program reads its connection again:
        // events that its own round trips took off the connection wait there until more come.
        void nudge (void* window);

    private:
        void send (void* window, unsigned long keySymbol, bool down, unsigned long time);

        void* display = nullptr;
        unsigned long clock = 1000;
    };
}
