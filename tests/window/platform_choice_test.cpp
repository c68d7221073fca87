// The toolkit platform asked for: X11 always in the list, so that a missing
// or unstartable platform falls back to it.
#include "platform_choice.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qzt38::vcl::qt::ChoosePlatform;

// Runs ChoosePlatform over a table of requests, with the installed plugins given as a predicate,
// so that the rows do not depend on the machine; the second test asks the real toolkit
// installation instead.
TEST(PlatformChoice, AlwaysEndsInX11AndKnowsWhetherItGetsThere) {
    struct Case {
        const char* requested;
        bool onWayland;
        std::set<std::string_view> installed;
        const char* request;
        // Whether the first entry able to start is X11: wayland on a Wayland desktop gives true
        // without its plugin and false with it.
        bool x11;
    };
    const std::set<std::string_view> usual = {"xcb", "offscreen", "minimal", "vnc"};
    const std::set<std::string_view> withWayland = {"xcb", "offscreen", "wayland", "wayland-egl"};
    // Arguments after a colon are not part of the plugin's name, as the vnc row shows; xcb is
    // appended only where no entry names it already, and empty entries vanish.
    const Case cases[] = {
        {"", false, usual, "xcb", true},
        {"", true, withWayland, "xcb", true},  // a Wayland desktop: through XWayland
        {"xcb", false, usual, "xcb", true},
        {"wayland", false, usual, "wayland;xcb", true},  // no plugin: X11
        {"wayland", true, usual, "wayland;xcb", true},
        {"wayland", true, withWayland, "wayland;xcb", false},
        {"wayland", false, withWayland, "wayland;xcb", true},  // no Wayland desktop to start on
        {"wayland-egl;xcb", true, withWayland, "wayland-egl;xcb", false},
        {"offscreen", false, usual, "offscreen;xcb", false},
        {"vnc:size=800x600", false, usual, "vnc:size=800x600;xcb", false},
        {"xcb:display=:3;offscreen", false, usual, "xcb:display=:3;offscreen", true},
        {"nonesuch;;", false, usual, "nonesuch;xcb", true},
    };
    for (const Case& c : cases) {
        const auto choice = ChoosePlatform(
            c.requested, c.onWayland, [&](std::string_view name) { return c.installed.count(name) != 0; });
        EXPECT_EQ(choice.request, c.request) << c.requested;
        EXPECT_EQ(choice.x11, c.x11) << c.requested;
    }
}

// Needs a toolkit installation that has both the xcb and the offscreen plugin.
TEST(PlatformChoice, FindsTheInstalledPlugins) {
    EXPECT_TRUE(qzt38::vcl::qt::PlatformPluginInstalled("xcb"));
    EXPECT_TRUE(qzt38::vcl::qt::PlatformPluginInstalled("offscreen"));
    EXPECT_FALSE(qzt38::vcl::qt::PlatformPluginInstalled("nonesuch"));
}

}  // namespace
