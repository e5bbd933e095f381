/*
 * Makes a screen reader speak a text without moving the focus. Where Qt has no announcement event,
 * each window gets one zero-sized child widget, found again by its object name, and an
 * accessibility factory gives it the notification role.
 */
#include "toolkit/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace platform {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce(QWidget *source, const QString &text) {
    QAccessibleAnnouncementEvent event(source, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Screen readers speak a notification as it shows: the status shows again with each text. It takes
// no space in the window.
const auto statusName = u"announcement"_s;

QAccessibleInterface *accessibleStatus(const QString &className, QObject *object) {
    // Plain QWidgets are everywhere, so the object name picks out the status; null leaves the rest
    // to other factories.
    if (className == u"QWidget"_s && object && object->isWidgetType() && object->objectName() == statusName)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void announce(QWidget *source, const QString &text) {
    static const bool accessibilityInstalled = (QAccessible::installFactory(accessibleStatus), true);
    Q_UNUSED(accessibilityInstalled);
    QWidget *window = source->window();
    auto *status = window->findChild<QWidget *>(statusName, Qt::FindDirectChildrenOnly);
    if (!status) {
        status = new QWidget(window);
        status->setObjectName(statusName);
        status->setGeometry(0, 0, 0, 0);
    }
    // Hidden first, so that show() is a real change even while the previous text's status is still
    // showing.
    status->hide();
    status->setAccessibleName(text);
    status->show();
}

#endif

} // namespace platform
