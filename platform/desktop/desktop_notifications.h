#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

namespace platform {

// What a notification on the desktop shows.
struct DesktopNotice {
    QString title;
    QString body;
    // Null for none.
    QImage icon;
};

// The desktop's own notifications, outside the window. A notification is known by the number its
// show gave.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows `notice`, in the place of notification `replacing` where that is still shown (0 for
    // none). Completes with its number, or with none where the desktop has no notification
    // service that answers.
    virtual QCoro::Task<std::optional<quint32>> show(DesktopNotice notice, quint32 replacing) = 0;
    // Takes it off the desktop.
    virtual void close(quint32 id) = 0;

Q_SIGNALS:
    // The user clicked it.
    void activated(quint32 id);
    // It went from the desktop: dismissed by the user, expired, or closed by the desktop.
    void closed(quint32 id);
};

} // namespace platform
