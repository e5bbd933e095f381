#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace platform {
class Settings;
class SignInStart;
class TrayIcon;
class WindowService;
} // namespace platform

// The tray icon, there from the start: a click shows the window, or hides it when it is in front;
// its menu shows the window, turns the user's two choices for the background on and off, and quits.
// Destroying it takes the icon out of the tray.
class TrayMenu final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        std::shared_ptr<platform::TrayIcon> tray;
        std::shared_ptr<platform::WindowService> windowService;
        std::shared_ptr<platform::Settings> settings;
        std::shared_ptr<platform::SignInStart> signInStart;
        // Quits the application, as Ctrl+Q does.
        std::function<void()> quit;
    };

    TrayMenu(Parts parts, QObject *parent);
    ~TrayMenu() override;

private:
    void show();
    void toggleWindow();
    void setStartAtSignIn(bool on);

    Parts m_parts;
};
