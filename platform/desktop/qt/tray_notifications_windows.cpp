#include "desktop/qt/tray_notifications_windows.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace platform {

TrayNotifications::TrayNotifications(QSystemTrayIcon &trayIcon, QObject *parent)
    : DesktopNotifications(parent)
    , m_trayIcon(trayIcon) {
    connect(&m_trayIcon, &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_latest)
            Q_EMIT activated(m_latest);
    });
}

QCoro::Task<std::optional<quint32>> TrayNotifications::show(DesktopNotice notice, quint32) {
    if (!m_trayIcon.isVisible() || !QSystemTrayIcon::supportsMessages())
        co_return std::nullopt;
    const QIcon icon = notice.icon.isNull() ? m_trayIcon.icon() : QIcon(QPixmap::fromImage(notice.icon));
    m_trayIcon.showMessage(notice.title, notice.body, icon);
    // The one shown before is gone from the screen now: its page hears of it as of one closed.
    if (m_latest)
        Q_EMIT closed(m_latest);
    co_return ++m_latest;
}

void TrayNotifications::close(quint32) {}

} // namespace platform
