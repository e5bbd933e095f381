#pragma once

#include "desktop/tray_icon.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

namespace platform {

// The tray icon through Qt: the desktop's status notifier where there is one, otherwise the X11
// system tray (XEmbed), or the Windows notification area. Qt asks the session bus for the status
// notifier when the icon is made, and reaching the bus would hold up the start: the icon is made
// once a thread has reached it.
class QtTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT

public:
    // The icon is the application's window icon, or a drawn one where the desktop has none.
    QtTrayIcon();

    bool isAvailable() const override;
    void show(QList<TrayMenuEntry> menu, std::function<void()> clicked) override;
    void hide() override;
    void setChecked(qsizetype entry, bool checked) override;
    void showMessage(const QString &title, const QString &text) override;
    void showCount(int count) override;

    // For what else the desktop shows through the tray icon, such as the toasts on Windows. Made at
    // its first use, which asks the session bus whether the desktop has a status notifier.
    QSystemTrayIcon &systemTrayIcon();

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QMenu m_menu;
    std::function<void()> m_clicked;
    int m_count = 0;
    // Whether the icon is to be in the tray, and whether the session bus has been reached for it.
    bool m_wanted = false;
    enum class Bus { NotAsked, Reaching, Reached } m_bus = Bus::NotAsked;
};

} // namespace platform
