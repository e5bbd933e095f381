#pragma once

#include <memory>

namespace platform {
class ApplicationFrame;
class Settings;
class TrayIcon;
} // namespace platform

// While the desktop has a tray and the user keeps the choice on, closing the window hides it and the
// page keeps running; the first time ever, the tray says where the application went. Otherwise
// closing quits, as without a tray.
void closeToTray(platform::ApplicationFrame &frame, std::shared_ptr<platform::TrayIcon> tray,
                 std::shared_ptr<platform::Settings> settings);
