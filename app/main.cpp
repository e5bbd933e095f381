// The composition point: the only place that names the Qt implementations.
#include "app_main.h"
#include "async/detached.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "toolkit/display_check.h"
#include "toolkit/toolkit_application.h"
#include "window/qt/qt_window_service.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    if (const std::optional<platform::PlatformError> problem = platform::displayProblem(argc, argv)) {
        const QString line =
            u"Cannot start (%1): %2\n"_s.arg(problem->code(), problem->message().value_or(QString()));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    platform::ToolkitApplication toolkit(argc, argv);
    PlatformServices services{
        [] { return std::make_shared<platform::QtBrowserViewHandle>(); },
        std::make_shared<platform::QtWindowService>(),
    };
    // Without a root there is no window the user could close: end the process instead.
    platform::startDetached(appMain(std::move(services)), [] { QCoreApplication::exit(EXIT_FAILURE); });
    return toolkit.exec();
}
