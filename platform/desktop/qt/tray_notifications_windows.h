#pragma once

#include "desktop/desktop_notifications.h"

class QSystemTrayIcon;

namespace platform {

// Notifications as the tray icon's messages, which Windows shows as toasts of the application's
// user model ID. Windows shows one at a time and takes none back: a click answers the latest, and
// closing leaves it to expire.
class TrayNotifications final : public DesktopNotifications {
    Q_OBJECT

public:
    explicit TrayNotifications(QSystemTrayIcon &trayIcon, QObject *parent = nullptr);

    QCoro::Task<std::optional<quint32>> show(DesktopNotice notice, quint32 replacing) override;
    void close(quint32 id) override;

private:
    QSystemTrayIcon &m_trayIcon;
    quint32 m_latest = 0;
};

} // namespace platform
