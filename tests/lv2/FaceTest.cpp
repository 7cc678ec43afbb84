#include "../clap/FacePoint.h"
#include "../editor/XInputEvents.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The face as an LV2 host on X11 shows it (ui:X11UI): embedded in a window of the host's
// (ui:parent), given the instance (instance access), its message loop run only from the host's
// idle calls; its sizes told to the host (ui:resize), its edits written to the host's control
// ports with touch around them. A host of the test's own on lilv, without JUCE's headers: Xlib's
// names would meet JUCE's.

namespace
{
    constexpr const char* pluginUri = DORVA_LV2_URI;
    constexpr std::uint32_t controls = 96, eventsPort = 96, leftPort = 97, rightPort = 98;
    constexpr std::uint32_t block = 256;

    class Urids
    {
    public:
        Urids()
        {
            feature.handle = this;
            feature.map = [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID
            {
                auto& known = static_cast<Urids*> (h)->uris;
                for (std::size_t i = 0; i < known.size(); ++i)
                    if (known[i] == uri)
                        return static_cast<LV2_URID> (i + 1);
                known.emplace_back (uri);
                return static_cast<LV2_URID> (known.size());
            };
        }

        LV2_URID_Map feature {};

    private:
        std::vector<std::string> uris;
    };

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

        // The face painted: the middle of its window is not the host window's black.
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

        Display* display = nullptr;
        ::Window window = 0;
    };

    // What the face told the host: a port write or a touch.
    struct Heard
    {
        enum Kind { write, touchOn, touchOff } kind;
        std::uint32_t port;
        float value;
    };

    // The plug-in instance, run in blocks by the test, and its face.
    class Host
    {
    public:
        Host()
        {
            world = lilv_world_new();
            LilvNode* path = lilv_new_string (world, DORVA_LV2_SEARCH_PATH);
            lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
            lilv_node_free (path);
            lilv_world_load_all (world);
            LilvNode* uri = lilv_new_uri (world, pluginUri);
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);
            if (plugin == nullptr)
                return;

            const LV2_Feature map { LV2_URID__map, &urids.feature };
            const LV2_Feature* features[] { &map, nullptr };
            instance = lilv_plugin_instantiate (plugin, 48000.0, features);
            if (instance == nullptr)
                return;

            std::vector<float> defaults (lilv_plugin_get_num_ports (plugin));
            lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
            for (std::uint32_t i = 0; i < controls; ++i)
            {
                ports[i] = defaults[i];
                lilv_instance_connect_port (instance, i, &ports[i]);
            }
            lilv_instance_connect_port (instance, eventsPort, sequence.data());
            lilv_instance_connect_port (instance, leftPort, left.data());
            lilv_instance_connect_port (instance, rightPort, right.data());
            lilv_instance_activate (instance);

            const std::string binary = std::string (DORVA_LV2_BUNDLE) + "/libDORVA-DEMO.so";
            library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library != nullptr)
                if (auto* entry = reinterpret_cast<const LV2UI_Descriptor* (*) (std::uint32_t)> (dlsym (library, "lv2ui_descriptor")))
                    ui = entry (0);
        }

        ~Host()
        {
            closeFace();
            if (instance != nullptr)
            {
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }
            if (library != nullptr)
                dlclose (library);
            lilv_world_free (world);
        }

        Host (const Host&) = delete;
        Host& operator= (const Host&) = delete;

        bool made() const { return instance != nullptr && ui != nullptr; }

        bool openFace (::Window parent, bool withInstance = true)
        {
            resizeFeature.handle = this;
            resizeFeature.ui_resize = [] (LV2UI_Feature_Handle h, int width, int height)
            {
                static_cast<Host*> (h)->sizesTold.emplace_back (width, height);
                return 0;
            };
            touchFeature.handle = this;
            touchFeature.touch = [] (LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed)
            {
                static_cast<Host*> (h)->heard.push_back ({ grabbed ? Heard::touchOn : Heard::touchOff, port, 0.0f });
            };
            const LV2_Feature map { LV2_URID__map, &urids.feature };
            const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
            const LV2_Feature access { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance) };
            const LV2_Feature resize { LV2_UI__resize, &resizeFeature };
            const LV2_Feature touch { LV2_UI__touch, &touchFeature };
            std::vector<const LV2_Feature*> features { &map, &parentFeature, &resize, &touch };
            if (withInstance)
                features.push_back (&access);
            features.push_back (nullptr);

            widget = nullptr;
            face = ui->instantiate (ui, pluginUri, DORVA_LV2_BUNDLE "/",
                                    [] (LV2UI_Controller c, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
                                    {
                                        auto& host = *static_cast<Host*> (c);
                                        float value = 0.0f;
                                        if (format == 0 && size == sizeof (float) && port < controls)
                                        {
                                            std::memcpy (&value, buffer, sizeof (value));
                                            host.ports[port] = value; // the host's control port, as a host keeps it
                                            host.heard.push_back ({ Heard::write, port, value });
                                        }
                                    },
                                    this, &widget, features.data());
            return face != nullptr && widget != nullptr;
        }

        void closeFace()
        {
            if (face != nullptr)
                ui->cleanup (face);
            face = nullptr;
        }

        // The host's idle call and a block of the instance.
        void idle()
        {
            if (face != nullptr)
                if (const auto* idleInterface = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface)))
                    idleInterface->idle (face);
            run();
        }

        void run()
        {
            auto* events = reinterpret_cast<LV2_Atom_Sequence*> (sequence.data());
            events->atom.type = urids.feature.map (urids.feature.handle, LV2_ATOM__Sequence);
            events->atom.size = sizeof (LV2_Atom_Sequence_Body);
            lilv_instance_run (instance, block);
        }

        int resizeFace (int width, int height)
        {
            const auto* resize = static_cast<const LV2UI_Resize*> (ui->extension_data (LV2_UI__resize));
            return resize != nullptr ? resize->ui_resize (face, width, height) : -1;
        }

        void portEvent (std::uint32_t port, float value) { ui->port_event (face, port, sizeof (value), 0, &value); }

        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        void* library = nullptr;
        const LV2UI_Descriptor* ui = nullptr;
        LV2UI_Handle face = nullptr;
        LV2UI_Widget widget = nullptr;
        Urids urids;
        LV2UI_Resize resizeFeature {};
        LV2UI_Touch touchFeature {};
        std::array<float, controls> ports {};
        std::vector<std::uint64_t> sequence = std::vector<std::uint64_t> (1024, 0);
        std::array<float, block> left {}, right {};
        std::vector<std::pair<int, int>> sizesTold;
        std::vector<Heard> heard;
    };

    // The host's idle calls until `done`, for at most twenty seconds (the machine may be busy).
    bool idleUntil (Host& host, HostWindow& window, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (std::chrono::steady_clock::now() < end)
        {
            host.idle();
            XSync (window.display, False);
            if (done())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    class Lv2Face : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            DORVA_SKIP_WITHOUT_DISPLAY();
            ASSERT_NE (window.display, nullptr);
            ASSERT_TRUE (host.made());
        }

        bool embed()
        {
            return host.openFace (window.window) && idleUntil (host, window, [this] { return window.shownAt (1060, 690); });
        }

        HostWindow window;
        Host host;
    };

    TEST_F (Lv2Face, IsEmbeddedShownResizedAndDestroyedAgainAndAgain)
    {
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE (round);
            host.sizesTold.clear();
            ASSERT_TRUE (host.openFace (window.window));
            ASSERT_EQ (host.widget, reinterpret_cast<LV2UI_Widget> (window.child()));

            // A new instance's face opens at 1060 x 690; each later round at the width the round before left.
            const int width = round == 0 ? 1060 : 1500, height = round == 0 ? 690 : 976;
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.shownAt (width, height); }));
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.painted(); }));
            ASSERT_FALSE (host.sizesTold.empty());
            EXPECT_EQ (host.sizesTold.front(), std::make_pair (width, height));

            // The host's size, brought to the face's aspect: the host is told the size taken.
            host.sizesTold.clear();
            EXPECT_EQ (host.resizeFace (1500, 400), 0);
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.shownAt (1500, 976); }));
            ASSERT_FALSE (host.sizesTold.empty());
            EXPECT_EQ (host.sizesTold.back(), std::make_pair (1500, 976));

            host.closeFace();
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.child() == 0; }));
        }
    }

    // Without the instance (a host that offers no instance access) there is no face; the
    // instance plays on alone.
    TEST_F (Lv2Face, NeedsTheInstance)
    {
        EXPECT_FALSE (host.openFace (window.window, false));
        EXPECT_EQ (window.child(), 0u);
        host.run();
    }

    // A click on the face is a touch, a port write and the touch's end; the next program writes
    // every port inside its own touch. A port event from the host moves the instance at once.
    TEST_F (Lv2Face, EditsGoToTheHostsPortsWithTouch)
    {
        dorva::XInputEvents input;
        ASSERT_TRUE (input.opened());
        ASSERT_TRUE (embed());
        const auto face = reinterpret_cast<void*> (window.child());

        constexpr std::uint32_t emptyCell = 32; // LFO A > PITCH, not connected: a click connects it at 0.5
        host.heard.clear();
        const auto [x, y] = dorva::claptest::cellMiddle (static_cast<int> (emptyCell));
        input.click (face, x, y);
        EXPECT_TRUE (idleUntil (host, window, [&] { return host.heard.size() >= 3; }));
        ASSERT_EQ (host.heard.size(), 3u);
        EXPECT_EQ (host.heard[0].kind, Heard::touchOn);
        EXPECT_EQ (host.heard[1].kind, Heard::write);
        EXPECT_NEAR (host.heard[1].value, 0.5f, 1.0e-6f);
        EXPECT_EQ (host.heard[2].kind, Heard::touchOff);
        for (const auto& h : host.heard)
            EXPECT_EQ (h.port, emptyCell);

        host.heard.clear();
        const auto [ax, ay] = dorva::claptest::nextProgramArrow();
        input.click (face, ax, ay);
        EXPECT_TRUE (idleUntil (host, window, [&] { return host.heard.size() >= 3 * controls; }));
        ASSERT_EQ (host.heard.size(), 3 * controls);
        for (std::uint32_t p = 0; p < controls; ++p)
        {
            EXPECT_EQ (host.heard[3 * p].kind, Heard::touchOn);
            EXPECT_EQ (host.heard[3 * p + 1].kind, Heard::write);
            EXPECT_EQ (host.heard[3 * p + 1].port, p);
            EXPECT_EQ (host.heard[3 * p + 2].kind, Heard::touchOff);
        }

        // The host's value for a port moves the face's instance, which writes nothing back.
        host.heard.clear();
        host.portEvent (5, 0.125f);
        host.ports[5] = 0.125f;
        idleUntil (host, window, [start = std::chrono::steady_clock::now()]
                   { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds (200); });
        EXPECT_TRUE (host.heard.empty());
        host.closeFace();
    }

    bool xdotool (Host& host, HostWindow& window, const std::string& arguments)
    {
        const bool ran = std::system (("xdotool " + arguments).c_str()) == 0;
        idleUntil (host, window, [start = std::chrono::steady_clock::now()]
                   { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds (150); });
        return ran;
    }

    // A knob dragged with the real pointer: one touch around the port's writes; the face's corner
    // dragged: the host is told each size. On a display of its own.
    TEST_F (Lv2Face, PlayedWithThePointerAKnobIsOneTouch)
    {
        constexpr std::uint32_t cutoff = 12;
        host.ports[cutoff] = 0.5f;
        host.run();
        ASSERT_TRUE (embed());

        const auto knob = dorva::claptest::knobMiddle (static_cast<int> (cutoff));
        host.heard.clear();
        const auto at = [knob] (int dy) { return "mousemove " + std::to_string (knob.first) + " " + std::to_string (knob.second - dy); };
        ASSERT_TRUE (xdotool (host, window, at (0)));
        ASSERT_TRUE (xdotool (host, window, "mousedown 1"));
        for (int dy = 6; dy <= 54; dy += 6)
            ASSERT_TRUE (xdotool (host, window, at (dy)));
        ASSERT_TRUE (xdotool (host, window, "mouseup 1"));

        ASSERT_GE (host.heard.size(), 3u);
        EXPECT_EQ (host.heard.front().kind, Heard::touchOn);
        EXPECT_EQ (host.heard.back().kind, Heard::touchOff);
        for (std::size_t e = 1; e + 1 < host.heard.size(); ++e)
            EXPECT_EQ (host.heard[e].kind, Heard::write) << "event " << e;
        for (const auto& h : host.heard)
            EXPECT_EQ (h.port, cutoff);
        EXPECT_NEAR (host.ports[cutoff], 0.9f, 1.0e-5f);

        host.sizesTold.clear();
        ASSERT_TRUE (xdotool (host, window, "mousemove 1058 688"));
        ASSERT_TRUE (xdotool (host, window, "mousedown 1"));
        for (int d = 20; d <= 200; d += 20)
            ASSERT_TRUE (xdotool (host, window, "mousemove " + std::to_string (1058 + d) + " " + std::to_string (688 + d)));
        ASSERT_TRUE (xdotool (host, window, "mouseup 1"));
        ASSERT_FALSE (host.sizesTold.empty());
        const auto [w, h] = host.sizesTold.back();
        EXPECT_GT (w, 1060);
        EXPECT_NEAR (static_cast<double> (w) / h, 1060.0 / 690.0, 0.005);
        host.closeFace();
    }
}
