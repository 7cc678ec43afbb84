#pragma once

namespace dorva
{
    // Whether the display the program is given (DISPLAY) opens: the tests that show windows are
    // skipped without one. The connection stays open while the object lives, so that the display
    // keeps a client: a virtual display whose last client leaves resets itself, and a program
    // connecting meanwhile is cut off (SIGPIPE). Nothing is defined on the display: its atoms stay
    // those its clients define, and a bare virtual display lacks those of a window manager
    // ("WM_PROTOCOLS", "_NET_WM_STATE", ...). The programs keep Xlib's default error handler, so
    // an X error of a window of ours (a property set or read through a missing atom) ends them, as
    // it ends a host that keeps that handler.
    class DisplayCheck
    {
    public:
        DisplayCheck();
        ~DisplayCheck();

        DisplayCheck (const DisplayCheck&) = delete;
        DisplayCheck& operator= (const DisplayCheck&) = delete;

        bool opened() const { return display != nullptr; }

    private:
        void* display = nullptr;
    };
}
