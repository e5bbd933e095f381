#pragma once

#include "browser/browser_view_handle.h"
#include "desktop/desktop_notifications.h"
#include "settings/settings.h"
#include "window/window_service.h"

#include <functional>
#include <memory>

// The native components the application reaches, given to it by the composition point.
struct PlatformServices {
    std::function<std::unique_ptr<platform::BrowserViewHandle>()> makeBrowserViewHandle;
    std::shared_ptr<platform::WindowService> windowService;
    std::shared_ptr<platform::Settings> settings;
    // Null where the desktop has none: notifications show in the window.
    std::shared_ptr<platform::DesktopNotifications> desktopNotifications;
};
