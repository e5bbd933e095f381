#include "browser/qt/notification_presenter.h"

#include "browser/qt/qt_page_notification.h"

#include <QWebEngineNotification>
#include <QWebEngineProfile>

namespace platform {

NotificationPresenter::NotificationPresenter(QWebEngineProfile *profile)
    : QObject(profile) {
    profile->setNotificationPresenter([this](std::unique_ptr<QWebEngineNotification> notification) {
        if (!m_callback)
            return;
        notification->show();
        m_callback(std::make_unique<QtPageNotification>(std::move(notification)));
    });
}

} // namespace platform
