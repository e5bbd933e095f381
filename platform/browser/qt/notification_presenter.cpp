#include "browser/qt/notification_presenter.h"

#include "browser/qt/notification_banner.h"

#include <QApplication>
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

} // namespace

NotificationPresenter::NotificationPresenter(QWebEngineProfile *profile, QWidget *view)
    : QObject(profile)
    , m_view(view) {
    profile->setNotificationPresenter(
        [this](std::unique_ptr<QWebEngineNotification> notification) { present(std::move(notification)); });
}

NotificationPresenter::~NotificationPresenter() = default;

QWidget *NotificationPresenter::window() const {
    return m_view ? m_view->window() : nullptr;
}

void NotificationPresenter::present(std::unique_ptr<QWebEngineNotification> notification) {
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        presentInTray(std::move(notification));
        return;
    }
    QWidget *shownIn = window();
    if (!shownIn)
        return;
    auto *banner = new NotificationBanner(std::move(notification), shownIn);
    connect(banner, &NotificationBanner::clicked, shownIn, [shownIn] { bringToFront(shownIn); });
}

void NotificationPresenter::presentInTray(std::unique_ptr<QWebEngineNotification> notification) {
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(
            QApplication::windowIcon().isNull()
                ? qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation)
                : QApplication::windowIcon());
        connect(m_tray.get(), &QSystemTrayIcon::messageClicked, this, [this] {
            bringToFront(window());
            if (m_latestInTray)
                m_latestInTray->click();
        });
    }
    m_tray->show();
    m_tray->showMessage(notification->title(), notification->message());
    notification->show();
    m_latestInTray = std::move(notification);
}

} // namespace platform
