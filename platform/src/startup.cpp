#include "qzt38/vcl/startup.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "caret_blink.h"
#include "platform_choice.h"
#include "qt_bridge.h"
#include "qzt38/vcl/forms.h"

namespace qzt38::vcl {
namespace {

// The toolkit keeps references to these for as long as it runs.
int gArgc = 1;
char* gArgv[2] = {nullptr, nullptr};
QApplication* gToolkit = nullptr;
qt::CaretBlinkTimeout* gCaretBlink = nullptr;

// The running executable's own path; argv[0] names whatever started it
// (a link, a shell alias), not the file.
std::string ExecutablePath(const char* argument0) {
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !own.empty()) return own.string();
    return argument0 != nullptr ? argument0 : "qzt38";
}

bool CanOpenDisplay() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace

std::string DefaultTitleFor(const std::string& executablePath) {
    // File names are UTF-8; the title is a layer string, in its code page.
    QString name = QString::fromUtf8(executablePath.data(), static_cast<qsizetype>(executablePath.size()));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.left(name.indexOf(QLatin1Char('.')));
    for (qsizetype i = 1; i < name.size(); ++i) name[i] = name[i].toLower();
    return qt::FromQString(name);
}

TPlatformLifetime::TPlatformLifetime(int argc, char** argv) {
    const std::string path = argc > 0 && argv[0] != nullptr ? argv[0] : "qzt38";
    // The window opens at its designed position, which Wayland does not
    // grant: on a Wayland desktop the program goes through X11 (XWayland).
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    const qt::PlatformChoice platform =
        qt::ChoosePlatform(requested != nullptr ? requested : "", std::getenv("WAYLAND_DISPLAY") != nullptr,
                           qt::PlatformPluginInstalled);
    setenv("QT_QPA_PLATFORM", platform.request.c_str(), 1);
    if (platform.x11 && !CanOpenDisplay()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: cannot open the X display \"%s\": start it from a desktop session, or without one "
                     "under a virtual X server: xvfb-run -a %s\n",
                     path.c_str(), display != nullptr ? display : "", path.c_str());
        std::exit(1);
    }
    static std::string argument0;
    argument0 = path;
    gArgv[0] = argument0.data();
    gToolkit = new QApplication(gArgc, gArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The main icon is the program's resource MAINICON, where it has one.
    if (QFile::exists(QStringLiteral(":/MAINICON")))
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    gCaretBlink = new qt::CaretBlinkTimeout;
    Application = new TApplication(DefaultTitleFor(ExecutablePath(argc > 0 ? argv[0] : nullptr)));
}

TPlatformLifetime::~TPlatformLifetime() {
    delete Application;
    Application = nullptr;
    delete gCaretBlink;
    gCaretBlink = nullptr;
    delete gToolkit;
    gToolkit = nullptr;
}

}  // namespace qzt38::vcl
