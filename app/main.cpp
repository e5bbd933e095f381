// The composition point: the only place that names the Qt implementations.
#include "app_main.h"
#include "async/detached.h"
#include "browser/qt/qt_browser_view_handle.h"
#ifdef Q_OS_WIN
#include "desktop/tray_notifications_windows.h"
#else
#include "desktop/qt/freedesktop_notifications.h"
#endif
#include "instance/single_instance.h"
#include "settings/settings.h"
#include "toolkit/display_check.h"
#include "toolkit/toolkit_application.h"
#include "window/qt/qt_window_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QSystemTrayIcon>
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
    // The engine keeps its profile in the data location, which two processes must not share.
    platform::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!instance.isFirst()) {
        const QString problem = instance.activateFirst();
        if (problem.isEmpty())
            return EXIT_SUCCESS;
        std::fputs((problem + u'\n').toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    auto windowService = std::make_shared<platform::QtWindowService>();
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, windowService.get(),
                     [windowService = windowService.get()] { windowService->bringToFront(); });
#ifdef Q_OS_WIN
    // Windows shows notifications as the tray icon's messages.
    QSystemTrayIcon trayIcon(QApplication::windowIcon());
    trayIcon.show();
    auto notifications = std::make_shared<platform::TrayNotifications>(trayIcon);
#else
    auto notifications = std::make_shared<platform::FreedesktopNotifications>();
#endif
    PlatformServices services{
        [] { return std::make_unique<platform::QtBrowserViewHandle>(); },
        windowService,
        std::make_shared<platform::Settings>(platform::Settings::defaultFilePath()),
        notifications,
    };
    // Without a root there is no window the user could close: end the process instead, once the
    // event loop it ends runs (the root is built before it does).
    platform::startDetached(appMain(std::move(services)), [] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    });
    return toolkit.exec();
}
