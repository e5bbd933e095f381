// The composition point: the only place that names the Qt implementations.
#include "app_main.h"
#include "async/detached.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "toolkit/toolkit_application.h"
#include "window/qt/qt_window_service.h"

#include <cstdlib>

int main(int argc, char **argv) {
    platform::ToolkitApplication toolkit(argc, argv);
    PlatformServices services{
        [] { return std::make_shared<platform::QtBrowserViewHandle>(); },
        std::make_shared<platform::QtWindowService>(),
    };
    // Without a root there is no window the user could close: end the process instead.
    platform::startDetached(appMain(std::move(services)), [] { QCoreApplication::exit(EXIT_FAILURE); });
    return toolkit.exec();
}
