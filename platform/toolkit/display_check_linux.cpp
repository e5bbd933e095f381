// Linux: Qt shows windows through an X server (xcb) or a Wayland compositor, named by DISPLAY and
// WAYLAND_DISPLAY; it aborts when the one it picks cannot be reached.
#include "toolkit/display_check.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <xcb/xcb.h>

namespace platform {
namespace {

struct DisplayCheck {
    Q_DECLARE_TR_FUNCTIONS(DisplayCheck)
};

// The platform plugins asked for, in Qt's order of trying them; empty when Qt is to choose.
QByteArrayList askedPlatforms(int argc, char **argv) {
    QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            asked = argv[++i];
    }
    QByteArrayList names;
    for (const QByteArray &entry : asked.split(';')) {
        // Plugin options follow a colon, as in "xcb:..." .
        const qsizetype colon = entry.indexOf(':');
        const QByteArray name = (colon < 0 ? entry : entry.first(colon)).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool isWayland(const QByteArray &platform) {
    return platform.startsWith("wayland");
}

bool canOpenX11Display(const QByteArray &name) {
    // What the xcb plugin does first; an error is a connection object too.
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

} // namespace

std::optional<PlatformError> displayProblem(int argc, char **argv) {
    const QByteArrayList platforms = askedPlatforms(argc, argv);
    // Another plugin (offscreen, eglfs, vnc...) needs neither; Qt tries the next one when one fails.
    for (const QByteArray &platform : platforms) {
        if (platform != "xcb" && !isWayland(platform))
            return std::nullopt;
    }
    const bool mayUseX11 = platforms.isEmpty() || platforms.contains("xcb");
    const bool mayUseWayland =
        platforms.isEmpty() || std::any_of(platforms.begin(), platforms.end(), isWayland);
    // Left to Qt, Wayland is tried in a Wayland session only. Reaching the compositor is not checked
    // here: its library finds a default one even without WAYLAND_DISPLAY.
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (mayUseWayland && (waylandSession || !mayUseX11))
        return std::nullopt;

    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        const QString unset = mayUseWayland ? DisplayCheck::tr("neither DISPLAY nor WAYLAND_DISPLAY is set")
                                            : DisplayCheck::tr("DISPLAY is not set");
        return PlatformError(
            errors::noDisplay,
            DisplayCheck::tr("No display to show the window on: %1. Start the application from a desktop "
                             "session, or set DISPLAY to a running X server (such as :0).")
                .arg(unset));
    }
    if (!canOpenX11Display(display)) {
        return PlatformError(
            errors::noDisplay,
            DisplayCheck::tr(
                "The X display \"%1\" (DISPLAY) cannot be opened. Check that its X server is running "
                "and lets you in (XAUTHORITY), or start the application from a desktop session.")
                .arg(QString::fromLocal8Bit(display)));
    }
    return std::nullopt;
}

} // namespace platform
