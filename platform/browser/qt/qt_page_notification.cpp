/*
 * Forwards the notification interface to the engine's object: reads, clicks and closing go down to
 * it, and its closed signal comes back up as closedByPage.
 */
#include "browser/qt/qt_page_notification.h"

#include <QWebEngineNotification>

namespace platform {

// The pointer must not be null: it is used here and in each accessor without a check.
QtPageNotification::QtPageNotification(std::unique_ptr<QWebEngineNotification> notification)
    : m_notification(std::move(notification)) {
    connect(m_notification.get(), &QWebEngineNotification::closed, this, &PageNotification::closedByPage);
}

// Defaulted here because unique_ptr needs the complete engine type to delete it.
QtPageNotification::~QtPageNotification() = default;

QString QtPageNotification::title() const {
    return m_notification->title();
}

QString QtPageNotification::body() const {
    return m_notification->message();
}

QImage QtPageNotification::icon() const {
    return m_notification->icon();
}

QString QtPageNotification::tag() const {
    return m_notification->tag();
}

QUrl QtPageNotification::origin() const {
    return m_notification->origin();
}

void QtPageNotification::click() {
    m_notification->click();
}

void QtPageNotification::close() {
    m_notification->close();
}

} // namespace platform
