#pragma once

// A window of a plug-in host's on X11, for the face embedded in it, and the host's turns of its
// message loop (idle calls, timers) run while the test waits. Xlib's names meet JUCE's: only
// for files compiled apart from those that read JUCE's headers, included after gtest's.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace dorva
{
    class HostWindow
    {
    public:
        HostWindow()
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return;
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 2200, 1400, 0, 0, 0);
            XMapWindow (display, window);
            XSync (display, False);
        }

        ~HostWindow()
        {
            if (display == nullptr)
                return;
            XDestroyWindow (display, window);
            XCloseDisplay (display);
        }

        HostWindow (const HostWindow&) = delete;
        HostWindow& operator= (const HostWindow&) = delete;

        // The instrument's window inside ours, or 0.
        ::Window child() const
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            ::Window found = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && count > 0)
                found = children[0];
            if (children != nullptr)
                XFree (children);
            return found;
        }

        bool shownAt (int width, int height) const
        {
            const auto c = child();
            XWindowAttributes a {};
            return c != 0 && XGetWindowAttributes (display, c, &a) != 0 && a.map_state == IsViewable && a.width == width && a.height == height;
        }

        // The face painted: the middle of the instrument's window is not the host window's black.
        bool painted() const
        {
            const auto c = child();
            XWindowAttributes a {};
            if (c == 0 || XGetWindowAttributes (display, c, &a) == 0)
                return false;
            XImage* image = XGetImage (display, c, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
            if (image == nullptr)
                return false;
            const auto pixel = XGetPixel (image, 0, 0);
            XDestroyImage (image);
            return (pixel & 0xffffff) != 0;
        }

        // The host's turn (`turn`: its idle call, its timers) again and again until `done`, for at
        // most twenty seconds (the machine may be busy).
        bool turnUntil (const std::function<void()>& turn, const std::function<bool()>& done) const
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
            while (std::chrono::steady_clock::now() < end)
            {
                turn();
                XSync (display, False);
                if (done())
                    return true;
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
            return false;
        }

        // The host's turns for `time`.
        void turnFor (const std::function<void()>& turn, std::chrono::milliseconds time) const
        {
            turnUntil (turn, [start = std::chrono::steady_clock::now(), time] { return std::chrono::steady_clock::now() - start > time; });
        }

        // One xdotool command on the display; then the host's turns a while, so that the face takes it.
        bool xdotool (const std::function<void()>& turn, const std::string& arguments) const
        {
            const bool ran = std::system (("xdotool " + arguments).c_str()) == 0;
            turnFor (turn, std::chrono::milliseconds (150));
            return ran;
        }

        Display* display = nullptr;
        ::Window window = 0;
    };
}
