// Which toolkit platform the program asks for. The window opens at its
// designed position, which only X11 grants, so X11 is always in the list: a
// platform asked for in QT_QPA_PLATFORM that is missing or cannot start falls
// back to it instead of ending the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qzt38::vcl::qt {

struct PlatformChoice {
    std::string request;  // the value for QT_QPA_PLATFORM
    bool x11 = true;      // whether the toolkit will end up on X11
};

// `requested` is QT_QPA_PLATFORM, empty when unset; `installed` tells whether
// the plugin of a platform (its name without arguments) is there.
PlatformChoice ChoosePlatform(const std::string& requested, bool onWaylandDesktop,
                              const std::function<bool(std::string_view name)>& installed);

// Whether the toolkit has the plugin of the platform named.
bool PlatformPluginInstalled(std::string_view name);

}  // namespace qzt38::vcl::qt
