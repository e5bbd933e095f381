#include "browser/qt/notification_presenter.h"

#include "browser/qt/notification_banner.h"
#include "toolkit/application_frame.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

namespace platform {
namespace {

void bringToFront(QWidget *window) {
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// The tray shows one message at a time; a click answers the latest.
class TrayPresenter final : public QObject {
public:
    TrayPresenter()
        : m_tray(QApplication::windowIcon().isNull()
                     ? qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation)
                     : QApplication::windowIcon()) {
        connect(&m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            bringToFront(ApplicationFrame::current());
            if (m_latest)
                m_latest->click();
        });
    }

    void present(std::unique_ptr<QWebEngineNotification> notification) {
        m_tray.show();
        m_tray.showMessage(notification->title(), notification->message());
        notification->show();
        m_latest = std::move(notification);
    }

private:
    QSystemTrayIcon m_tray;
    std::unique_ptr<QWebEngineNotification> m_latest;
};

void present(std::unique_ptr<QWebEngineNotification> notification) {
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        static auto *tray = new TrayPresenter;
        tray->present(std::move(notification));
        return;
    }
    ApplicationFrame *window = ApplicationFrame::current();
    if (!window)
        return;
    auto *banner = new NotificationBanner(std::move(notification), window);
    QObject::connect(banner, &NotificationBanner::clicked, window, [window] { bringToFront(window); });
}

} // namespace

void presentNotifications(QWebEngineProfile *profile) {
    profile->setNotificationPresenter(present);
}

} // namespace platform
