#include "platform_choice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <vector>

namespace qzt38::vcl::qt {
namespace {

constexpr std::string_view kX11 = "xcb";

std::string_view NameOf(std::string_view entry) {
    // "xcb:arg" gives "xcb"; without a colon, find returns npos and the whole entry is kept.
    return entry.substr(0, entry.find(':'));
}

// The views point into the caller's text, which must outlive them. Empty entries are skipped, so
// "a;;b" gives two.
std::vector<std::string_view> EntriesOf(std::string_view list) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        if (end != 0) entries.push_back(list.substr(0, end));
        // Needed to end the loop: npos + 1 wraps to 0 and would remove nothing.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return entries;
}

}  // namespace

PlatformChoice ChoosePlatform(const std::string& requested, bool onWaylandDesktop,
                              const std::function<bool(std::string_view name)>& installed) {
    std::vector<std::string_view> entries = EntriesOf(requested);
    bool hasX11 = false;
    for (const std::string_view entry : entries) hasX11 = hasX11 || NameOf(entry) == kX11;
    if (!hasX11) entries.push_back(kX11);

    PlatformChoice choice;
    choice.request.clear();
    bool decided = false;
    for (const std::string_view entry : entries) {
        if (!choice.request.empty()) choice.request += ';';
        choice.request += entry;
        const std::string_view name = NameOf(entry);
        // A Wayland platform starts only on a Wayland desktop.
        const bool usable = installed(name) && (name.substr(0, 7) != "wayland" || onWaylandDesktop);
        // Only the first usable entry decides: "wayland;xcb" off a Wayland desktop leaves x11
        // true.
        if (!decided && usable) {
            choice.x11 = name == kX11;
            decided = true;
        }
    }
    return choice;
}

bool PlatformPluginInstalled(std::string_view name) {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // The star lets "wayland" match a file such as libqwayland-egl.so.
    const QString pattern = QStringLiteral("libq") +
                            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                            QStringLiteral("*.so");
    return !platforms.entryList({pattern}, QDir::Files).isEmpty();
}

}  // namespace qzt38::vcl::qt
