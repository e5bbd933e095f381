#include "desktop/qt/freedesktop_notifications.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;
// The installed desktop entry and icon go by this name.
const QString desktopEntry = u"service-window"_s;
const QString defaultAction = u"default"_s;
// A service that does not answer in this time counts as none: the banner shows instead.
constexpr int answerTimeoutMs = 5000;
// Larger page icons are scaled down to this before they go over the bus.
constexpr int largestIcon = 256;

QDBusMessage call(const QString &method, const QVariantList &arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// The image-data hint (iiibiiay): width, height, row stride, alpha, bits per sample, channels, pixels.
struct ImageData {
    QImage image;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ImageData &data) {
    const QImage &image = data.image;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(image.constBits()), qsizetype(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

// Only ever sent; D-Bus's type registry asks for both directions.
const QDBusArgument &operator>>(const QDBusArgument &argument, ImageData &) {
    return argument;
}

QVariant imageData(QImage icon) {
    if (icon.width() > largestIcon || icon.height() > largestIcon)
        icon = icon.scaled(largestIcon, largestIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.convertTo(QImage::Format_RGBA8888);
    return QVariant::fromValue(ImageData{std::move(icon)});
}

} // namespace

QCoro::Task<std::optional<quint32>> FreedesktopNotifications::show(DesktopNotice notice, quint32 replacing) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    listen();
    const QDBusPendingCall askCapabilities = bus.asyncCall(call(u"GetCapabilities"_s), answerTimeoutMs);
    const QDBusMessage capabilities = co_await askCapabilities;
    if (capabilities.type() != QDBusMessage::ReplyMessage)
        co_return std::nullopt;
    // A service that reads markup in the body would take the page's text for markup.
    const bool readsMarkup = capabilities.arguments().value(0).toStringList().contains(u"body-markup"_s);
    QVariantMap hints{{u"desktop-entry"_s, desktopEntry}};
    if (!notice.icon.isNull())
        hints.insert(u"image-data"_s, imageData(std::move(notice.icon)));
    const QDBusPendingCall notify = bus.asyncCall(
        call(u"Notify"_s, {QStringLiteral(SERVICE_WINDOW_DISPLAY_NAME), replacing, desktopEntry, notice.title,
                           readsMarkup ? notice.body.toHtmlEscaped() : notice.body,
                           QStringList{defaultAction, tr("Open")}, hints, -1}),
        answerTimeoutMs);
    const QDBusMessage reply = co_await notify;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    co_return reply.arguments().constFirst().toUInt();
}

void FreedesktopNotifications::close(quint32 id) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.asyncCall(call(u"CloseNotification"_s, {id}), answerTimeoutMs);
}

void FreedesktopNotifications::listen() {
    if (std::exchange(m_listening, true))
        return;
    qDBusRegisterMetaType<ImageData>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, u"NotificationClosed"_s, this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &action) {
    if (action == defaultAction)
        Q_EMIT activated(id);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint) {
    Q_EMIT closed(id);
}

} // namespace platform
