#include "../editor/XInputEvents.h"
#include "ClapHost.h"
#include "FacePoint.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace dorva::claptest;

// The face embedded in a window of the host's, as a CLAP host on X11 shows it, its message
// loop run only from the host's timer. (Compiled apart from the files that read JUCE's headers:
// Xlib's names would meet JUCE's.)

namespace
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

        Display* display = nullptr;
        ::Window window = 0;
    };

    // Fires the host's timers until `done`, for at most twenty seconds (the machine may be busy).
    bool pumpUntil (Host& host, HostWindow& window, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (std::chrono::steady_clock::now() < end)
        {
            host.fireTimers();
            XSync (window.display, False);
            if (done())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    bool shownAt (HostWindow& window, int width, int height)
    {
        const auto child = window.child();
        XWindowAttributes a {};
        return child != 0 && XGetWindowAttributes (window.display, child, &a) != 0 && a.map_state == IsViewable
               && a.width == width && a.height == height;
    }

    // The face painted: the middle of the instrument's window is not the host window's black.
    bool painted (HostWindow& window)
    {
        const auto child = window.child();
        XWindowAttributes a {};
        if (child == 0 || XGetWindowAttributes (window.display, child, &a) == 0)
            return false;
        XImage* image = XGetImage (window.display, child, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        const auto pixel = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return (pixel & 0xffffff) != 0;
    }
}

namespace dorva::claptest
{
    // An instrument of the host's and a window of the host's for its face.
    class ClapEditor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            DORVA_SKIP_WITHOUT_DISPLAY();
            ASSERT_NE (window.display, nullptr);
            ASSERT_TRUE (host.create());
        }

        // The face made, put into the window and shown at its first size.
        bool embed()
        {
            const auto& gui = *host.gui();
            clap_window_t parent { CLAP_WINDOW_API_X11, {} };
            parent.x11 = window.window;
            return gui.create (host.plugin, CLAP_WINDOW_API_X11, false) && gui.set_parent (host.plugin, &parent)
                   && gui.show (host.plugin) && pumpUntil (host, window, [this] { return shownAt (window, 1060, 690); });
        }

        HostWindow window;
        Host host;
    };
}

TEST_F (ClapEditor, IsEmbeddedShownResizedAndDestroyedAgainAndAgain)
{
    ASSERT_FALSE (host.timers.empty()) << "the message loop needs the host's timer";
    const auto& gui = *host.gui();
    EXPECT_TRUE (gui.is_api_supported (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui.is_api_supported (host.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui.is_api_supported (host.plugin, CLAP_WINDOW_API_WAYLAND, false));

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui.create (host.plugin, CLAP_WINDOW_API_X11, false));

        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui.get_size (host.plugin, &width, &height));
        // A new instance opens at 1060 x 690; each later round at the width the round before left.
        const std::uint32_t expectedWidth = round == 0 ? 1060u : 1500u;
        EXPECT_EQ (width, expectedWidth);
        EXPECT_TRUE (gui.can_resize (host.plugin));

        clap_window_t parent { CLAP_WINDOW_API_X11, {} };
        parent.x11 = window.window;
        ASSERT_TRUE (gui.set_parent (host.plugin, &parent));
        ASSERT_TRUE (gui.show (host.plugin));
        EXPECT_TRUE (pumpUntil (host, window, [&] { return shownAt (window, static_cast<int> (width), static_cast<int> (height)); }));
        EXPECT_TRUE (pumpUntil (host, window, [&] { return painted (window); }));

        std::uint32_t w = 1500, h = 400;
        ASSERT_TRUE (gui.adjust_size (host.plugin, &w, &h));
        EXPECT_EQ (w, 1500u);
        EXPECT_EQ (h, 976u); // 1500 x 690 / 1060, the face's aspect
        ASSERT_TRUE (gui.set_size (host.plugin, w, h));
        EXPECT_TRUE (pumpUntil (host, window, [&] { return shownAt (window, 1500, 976); }));

        ASSERT_TRUE (gui.hide (host.plugin));
        gui.destroy (host.plugin);
        EXPECT_TRUE (pumpUntil (host, window, [&] { return window.child() == 0; }));
    }
}

namespace
{
    // The events the host heard for one click on a cell: its gesture around its new value.
    void expectOneEdit (const Host& host, clap_id cell, double value)
    {
        ASSERT_EQ (host.sent.size(), 3u);
        EXPECT_EQ (host.sent[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (host.sent[1].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_NEAR (host.sent[1].value, value, 1.0e-6);
        EXPECT_EQ (host.sent[2].type, CLAP_EVENT_PARAM_GESTURE_END);
        for (const auto& e : host.sent)
            EXPECT_EQ (e.id, cell);
    }
}

// A click on the face reaches the host as a gesture and a value: asked for with a flush while
// no audio runs, with the next block while it does.
TEST_F (ClapEditor, EditsOnTheFaceReachTheHost)
{
    dorva::XInputEvents input;
    ASSERT_TRUE (input.opened());
    ASSERT_TRUE (embed());
    const auto face = reinterpret_cast<void*> (window.child());

    constexpr clap_id emptyCell = 32; // LFO A > PITCH, not connected: a click connects it at 0.5
    host.clearHeard();
    const auto [x, y] = cellMiddle (static_cast<int> (emptyCell));
    input.click (face, x, y);
    EXPECT_TRUE (pumpUntil (host, window, [&] { return host.flushRequests > 0; }));
    InputEvents none;
    host.flush (none);
    expectOneEdit (host, emptyCell, 0.5);
    EXPECT_NEAR (host.value (emptyCell), 0.5, 1.0e-6);

    ASSERT_TRUE (host.activate (48000.0, 512));
    host.process (512, none);
    constexpr clap_id connectedCell = 33; // LFO A > SHAPE, connected: a click cuts it
    host.clearHeard();
    const auto [cx, cy] = cellMiddle (static_cast<int> (connectedCell));
    input.click (face, cx, cy);
    EXPECT_TRUE (pumpUntil (host, window, [&] { host.process (512, none); return host.sent.size() >= 3; }));
    expectOneEdit (host, connectedCell, 0.0);
    EXPECT_EQ (host.flushRequests, 0);

    // The next program: every value in a gesture of its own, each the value the host then reads.
    host.clearHeard();
    const auto [ax, ay] = nextProgramArrow();
    input.click (face, ax, ay);
    constexpr std::size_t everyValueInItsGesture = 3 * 96;
    EXPECT_TRUE (pumpUntil (host, window, [&] { host.process (512, none); return host.sent.size() >= everyValueInItsGesture; }));
    ASSERT_EQ (host.sent.size(), everyValueInItsGesture);
    for (std::size_t e = 0; e < host.sent.size(); e += 3)
    {
        const auto id = host.sent[e].id;
        EXPECT_EQ (id, e / 3);
        EXPECT_EQ (host.sent[e].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (host.sent[e + 1].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_NEAR (host.sent[e + 1].value, host.value (id), 1.0e-6);
        EXPECT_EQ (host.sent[e + 2].type, CLAP_EVENT_PARAM_GESTURE_END);
    }

    // The language is no parameter, but the project keeps it: the host hears that it changed.
    host.clearHeard();
    const auto [lx, ly] = languageSwitch();
    input.click (face, lx, ly);
    EXPECT_TRUE (pumpUntil (host, window, [&] { return host.dirtyMarks > 0; }));
    EXPECT_TRUE (host.sent.empty());

    host.gui()->destroy (host.plugin);
}

namespace
{
    // One xdotool command on the display; then the host's timers a while, so that the face takes it.
    bool xdotool (Host& host, HostWindow& window, const std::string& arguments)
    {
        const bool ran = std::system (("xdotool " + arguments).c_str()) == 0;
        pumpUntil (host, window, [start = std::chrono::steady_clock::now()]
                   { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds (150); });
        return ran;
    }
}

// A knob dragged with the real pointer reaches the host as one gesture with its values. On a
// display of its own: the pointer is nobody else's there.
TEST_F (ClapEditor, PlayedWithThePointerAKnobReachesTheHostAsOneGesture)
{
    constexpr clap_id cutoff = 12;
    InputEvents start;
    start.value (0, cutoff, 0.5);
    host.flush (start);
    ASSERT_TRUE (embed());
    const auto& gui = *host.gui();

    // The host window lies at the top left of the screen, the face at the top left of it.
    // 54 units up: two fifths of the range, 135 units.
    const auto knob = knobMiddle (static_cast<int> (cutoff));
    host.clearHeard();
    const auto at = [knob] (int dy) { return "mousemove " + std::to_string (knob.first) + " " + std::to_string (knob.second - dy); };
    ASSERT_TRUE (xdotool (host, window, at (0)));
    ASSERT_TRUE (xdotool (host, window, "mousedown 1"));
    for (int dy = 6; dy <= 54; dy += 6)
        ASSERT_TRUE (xdotool (host, window, at (dy)));

    // The host flushes while the knob is held, as it was asked to, and then again when the
    // release asks it: the gesture's end must not wait for a flush asked for by something else.
    EXPECT_GT (host.flushRequests, 0);
    InputEvents none;
    host.flush (none);
    const auto held = host.sent;
    host.clearHeard();
    ASSERT_TRUE (xdotool (host, window, "mouseup 1"));
    EXPECT_GT (host.flushRequests, 0);
    host.flush (none);
    auto sent = held;
    sent.insert (sent.end(), host.sent.begin(), host.sent.end());

    ASSERT_GE (sent.size(), 3u);
    EXPECT_EQ (sent.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (sent.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    for (std::size_t e = 1; e + 1 < sent.size(); ++e)
        EXPECT_EQ (sent[e].type, CLAP_EVENT_PARAM_VALUE) << "event " << e;
    for (const auto& e : sent)
        EXPECT_EQ (e.id, cutoff);
    EXPECT_NEAR (sent[sent.size() - 2].value, 0.9, 1.0e-5);
    EXPECT_NEAR (host.value (cutoff), 0.9, 1.0e-5);

    // The face's corner dragged out: the host is asked for a window of the face's new size, which
    // keeps the face's aspect. The host's own set_size asks nothing back.
    EXPECT_TRUE (host.resizeRequests.empty());
    ASSERT_TRUE (xdotool (host, window, "mousemove 1058 688"));
    ASSERT_TRUE (xdotool (host, window, "mousedown 1"));
    for (int d = 20; d <= 200; d += 20)
        ASSERT_TRUE (xdotool (host, window, "mousemove " + std::to_string (1058 + d) + " " + std::to_string (688 + d)));
    ASSERT_TRUE (xdotool (host, window, "mouseup 1"));
    ASSERT_FALSE (host.resizeRequests.empty());
    const auto [w, h] = host.resizeRequests.back();
    EXPECT_GT (w, 1060u);
    EXPECT_NEAR (static_cast<double> (w) / h, 1060.0 / 690.0, 0.005);
    std::uint32_t reported = 0, reportedHeight = 0;
    ASSERT_TRUE (gui.get_size (host.plugin, &reported, &reportedHeight));
    EXPECT_EQ (reported, w);
    EXPECT_EQ (reportedHeight, h);
    host.clearHeard();
    ASSERT_TRUE (gui.set_size (host.plugin, 1200, 781));
    EXPECT_TRUE (host.resizeRequests.empty());

    gui.destroy (host.plugin);
}

namespace
{
    struct SizeCase
    {
        const char* name;
        std::uint32_t width, height, adjustedWidth, adjustedHeight;
    };

    void PrintTo (const SizeCase& c, std::ostream* os) { *os << c.name; }

    class EditorSize : public ::testing::TestWithParam<SizeCase>
    {
    };
}

// The host's size, brought to the face's limits and aspect as its own corner brings it.
TEST_P (EditorSize, IsAdjustedToTheFacesLimits)
{
    DORVA_SKIP_WITHOUT_DISPLAY();
    const auto& c = GetParam();
    Host host;
    ASSERT_TRUE (host.create());
    const auto& gui = *host.gui();
    ASSERT_TRUE (gui.create (host.plugin, CLAP_WINDOW_API_X11, false));

    std::uint32_t w = c.width, h = c.height;
    ASSERT_TRUE (gui.adjust_size (host.plugin, &w, &h));
    EXPECT_EQ (w, c.adjustedWidth);
    EXPECT_EQ (h, c.adjustedHeight);

    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui.get_resize_hints (host.plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_EQ (hints.aspect_ratio_width * 690u, hints.aspect_ratio_height * 1060u);
    gui.destroy (host.plugin);
}

INSTANTIATE_TEST_SUITE_P (Clap, EditorSize, ::testing::Values (
    SizeCase { "too_small", 100, 100, 796, 518 }, // 518 high at the aspect is 795.8 wide
    SizeCase { "too_large", 9000, 9000, 2120, 1380 },
    SizeCase { "largest", 2120, 1380, 2120, 1380 },
    SizeCase { "wider_than_the_aspect", 1500, 400, 1500, 976 }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
