#pragma once

#include "browser/browser_view_handle.h"
#include "desktop/count_badge.h"
#include "desktop/desktop_notifications.h"
#include "desktop/sign_in_start.h"
#include "desktop/tray_icon.h"
#include "settings/settings.h"
#include "window/window_service.h"

#include <QList>
#include <functional>
#include <memory>

// The native components the application reaches, given to it by the composition point.
struct PlatformServices {
    std::function<std::unique_ptr<platform::BrowserViewHandle>()> makeBrowserViewHandle;
    std::shared_ptr<platform::WindowService> windowService;
    std::shared_ptr<platform::Settings> settings;
    // Absent: no tray icon, and closing the window quits.
    std::shared_ptr<platform::TrayIcon> trayIcon = nullptr;
    std::shared_ptr<platform::SignInStart> signInStart = nullptr;
    // Where the page's unread count shows.
    QList<std::shared_ptr<platform::CountBadge>> countBadges{};
    // Null where the desktop has none: notifications show in the window.
    std::shared_ptr<platform::DesktopNotifications> desktopNotifications = nullptr;
};
