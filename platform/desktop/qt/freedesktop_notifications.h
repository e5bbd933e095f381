#pragma once

#include "desktop/desktop_notifications.h"

namespace platform {

// The desktop's notification service on the session bus (org.freedesktop.Notifications), reached
// on the first notification so that the start pays nothing for it.
class FreedesktopNotifications final : public DesktopNotifications {
    Q_OBJECT

public:
    using DesktopNotifications::DesktopNotifications;

    QCoro::Task<std::optional<quint32>> show(DesktopNotice notice, quint32 replacing) override;
    void close(quint32 id) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    void listen();

    bool m_listening = false;
};

} // namespace platform
