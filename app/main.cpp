// The composition point: the only place that names the Qt implementations.
#include "app_main.h"
#include "async/detached.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "desktop/qt/autostart_entry.h"
#include "desktop/qt/desktop_count_badge.h"
#include "desktop/qt/qt_tray_icon.h"
#include "desktop/qt/session_bus.h"
#ifdef Q_OS_WIN
#include "desktop/qt/tray_notifications_windows.h"
#else
#include "desktop/qt/freedesktop_notifications.h"
#endif
#include "instance/single_instance.h"
#include "settings/settings.h"
#include "start_address.h"
#include "toolkit/display_check.h"
#include "toolkit/toolkit_application.h"
#include "window/qt/qt_window_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

struct Main {
    Q_DECLARE_TR_FUNCTIONS(Main)
};

} // namespace

int main(int argc, char **argv) {
    if (const std::optional<platform::PlatformError> problem = platform::displayProblem(argc, argv)) {
        const QString line =
            Main::tr("Cannot start (%1): %2").arg(problem->code(), problem->message().value_or(QString())) +
            u'\n';
        std::fputs(line.toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    platform::ToolkitApplication toolkit(argc, argv);
    // Qt's accessibility reaches the session bus from the first widget on, and would make the start
    // wait for it: a thread reaches it meanwhile.
    platform::reachSessionBus(qApp, [](bool) {});
    const StartMode mode = startModeOf(QCoreApplication::arguments());
    // The engine keeps its profile in the data location, which two processes must not share.
    platform::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!instance.isFirst()) {
        // A start with the session leaves a running window where it is.
        if (mode == StartMode::InBackground)
            return EXIT_SUCCESS;
        const QString problem = instance.activateFirst();
        if (problem.isEmpty())
            return EXIT_SUCCESS;
        std::fputs((problem + u'\n').toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    auto windowService = std::make_shared<platform::QtWindowService>();
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, windowService.get(),
                     [windowService = windowService.get()] { windowService->bringToFront(); });
    auto trayIcon = std::make_shared<platform::QtTrayIcon>();
#ifdef Q_OS_WIN
    // Windows shows notifications as the tray icon's messages.
    auto notifications = std::make_shared<platform::TrayNotifications>(trayIcon->systemTrayIcon());
#else
    auto notifications = std::make_shared<platform::FreedesktopNotifications>();
#endif
    auto settings = std::make_shared<platform::Settings>(platform::Settings::defaultFilePath());
    PlatformServices services{
        [settings] {
            return std::make_unique<platform::QtBrowserViewHandle>(QUrl(startAddress()), settings);
        },
        windowService,
        settings,
        trayIcon,
        std::make_shared<platform::AutostartEntry>(QStringLiteral(SERVICE_WINDOW_DISPLAY_NAME)),
    };
    services.desktopNotifications = notifications;
    services.countBadges.append(trayIcon);
    if (auto badge = platform::makeDesktopCountBadge([window = windowService.get()] {
            // Only a window that exists already: asking for its ID would make one.
            QWidget *widget = window->window();
            return widget ? quintptr(widget->internalWinId()) : quintptr(0);
        }))
        services.countBadges.append(std::move(badge));
    // Without a root there is no window the user could close: end the process instead, once the
    // event loop it ends runs (the root is built before it does).
    platform::startDetached(appMain(std::move(services), mode), [] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    });
    return toolkit.exec();
}
