#pragma once

namespace dorva
{
    // A desktop's window manager defines the atoms ("_NET_WM_STATE", "_MOTIF_WM_HINTS", ...) that
    // JUCE's windows use when they are shown; a bare virtual display has none, and a window property
    // written or read through a missing atom is an X error that ends a process which, like this test
    // program, has no X error handler of its own. This defines them on the display while the object
    // lives: it keeps a connection open, as the display forgets its atoms when its last client leaves.
    class DesktopAtoms
    {
    public:
        DesktopAtoms();
        ~DesktopAtoms();

        DesktopAtoms (const DesktopAtoms&) = delete;
        DesktopAtoms& operator= (const DesktopAtoms&) = delete;

        bool defined() const { return display != nullptr; }

    private:
        void* display = nullptr;
    };
}
