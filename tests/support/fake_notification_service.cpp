/*
 * Plays the desktop's side of the notification protocol on the session bus. Calls from the bus
 * land in the public slots, which record them in lists and then emit a Qt signal for whoever
 * watches. The way back goes through emitSignal, which sends D-Bus signals from the same object
 * path and interface. start() has to succeed before a client can reach any of it.
 */
#include "fake_notification_service.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

const QString serviceName = u"org.freedesktop.Notifications"_s;
const QString objectPath = u"/org/freedesktop/Notifications"_s;

} // namespace

FakeNotificationService::FakeNotificationService()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notification-service"_s)) {}

FakeNotificationService::~FakeNotificationService() {
    stop();
    QDBusConnection::disconnectFromBus(m_bus.name());
}

bool FakeNotificationService::start() {
    // The object comes before the name, so a client that sees the name appear finds the object
    // already there.
    return m_bus.isConnected() && m_bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots) &&
           m_bus.registerService(serviceName);
}

void FakeNotificationService::stop() {
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

void FakeNotificationService::invokeAction(uint id, const QString &action) {
    emitSignal(u"ActionInvoked"_s, {id, action});
}

void FakeNotificationService::closeOnDesktop(uint id, uint reason) {
    emitSignal(u"NotificationClosed"_s, {id, reason});
}

void FakeNotificationService::emitSignal(const QString &name, const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createSignal(objectPath, serviceName, name);
    message.setArguments(arguments);
    m_bus.send(message);
}

namespace {

// Without an image-data hint the icon keeps its zeros. The fields must be read in exactly this
// order, that of the D-Bus structure.
FakeNotificationService::Icon iconOf(const QVariantMap &hints) {
    FakeNotificationService::Icon icon;
    const QVariant hint = hints.value(u"image-data"_s);
    if (!hint.canConvert<QDBusArgument>())
        return icon;
    const QDBusArgument argument = hint.value<QDBusArgument>();
    argument.beginStructure();
    argument >> icon.width >> icon.height >> icon.rowStride >> icon.hasAlpha >> icon.bitsPerSample >>
        icon.channels >> icon.pixels;
    argument.endStructure();
    return icon;
}

} // namespace

QStringList FakeNotificationService::GetCapabilities() {
    return capabilities;
}

uint FakeNotificationService::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int) {
    // A replacement keeps its number: two new notifications get 1 and 2, one that replaces 1 stays
    // 1, and the next new one gets 3.
    const uint id = replaces_id ? replaces_id : ++m_lastId;
    notified << Notification{app_name, replaces_id, app_icon,      summary, body,
                             actions,  hints,       iconOf(hints), id};
    // Comes after the append, since listeners read the last entry of the list.
    Q_EMIT notifiedChanged();
    return id;
}

void FakeNotificationService::CloseNotification(uint id) {
    closeRequests << id;
    Q_EMIT closeRequested(id);
    // Reason 3 means closed by a call to CloseNotification.
    closeOnDesktop(id, 3);
}
