#pragma once

#include "browser/browser_view_handle.h"
#include "desktop/sign_in_start.h"
#include "desktop/tray_icon.h"
#include "settings/settings.h"
#include "window/window_service.h"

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
};
