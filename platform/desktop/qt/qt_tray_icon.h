#pragma once

#include "desktop/tray_icon.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace platform {

// The tray icon through Qt: the desktop's status notifier where there is one, otherwise the X11
// system tray (XEmbed), or the Windows notification area.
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

    // For what else the desktop shows through the tray icon, such as the toasts on Windows.
    QSystemTrayIcon &systemTrayIcon() { return m_icon; }

private:
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    std::function<void()> m_clicked;
};

} // namespace platform
