#include "vcl/startup.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "caret_blink.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

// The toolkit keeps references to these for as long as it runs.
int gArgc = 1;
char* gArgv[2] = {nullptr, nullptr};
QApplication* gToolkit = nullptr;
qt::CaretBlinkTimeout* gCaretBlink = nullptr;

bool UsesX11() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform == nullptr || *platform == '\0' || std::strncmp(platform, "xcb", 3) == 0;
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
    std::string title = executablePath.substr(executablePath.find_last_of('/') + 1);
    title = title.substr(0, title.find('.'));
    for (std::size_t i = 1; i < title.size(); ++i) {
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    }
    return title;
}

TPlatformLifetime::TPlatformLifetime(int argc, char** argv) {
    const std::string path = argc > 0 && argv[0] != nullptr ? argv[0] : "qzt38";
    // The window opens at its designed position, which Wayland does not
    // grant: on a Wayland desktop the program goes through X11 (XWayland).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((platform == nullptr || *platform == '\0') && std::getenv("WAYLAND_DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    if (UsesX11() && !CanOpenDisplay()) {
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
    Application = new TApplication(DefaultTitleFor(path));
}

TPlatformLifetime::~TPlatformLifetime() {
    delete Application;
    Application = nullptr;
    delete gCaretBlink;
    gCaretBlink = nullptr;
    delete gToolkit;
    gToolkit = nullptr;
}

}  // namespace vcl
