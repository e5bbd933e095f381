#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// A notification service on the session bus in place of the desktop's, on a connection of its own:
// records what it is asked and sends what the desktop would.
class FakeNotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Icon {
        int width = 0;
        int height = 0;
        int rowStride = 0;
        bool hasAlpha = false;
        int bitsPerSample = 0;
        int channels = 0;
        QByteArray pixels;
    };
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        // The image-data hint, read when it came (a hint's D-Bus structure is read once).
        Icon icon;
        // The number it was given.
        uint id = 0;
    };

    FakeNotificationService();
    ~FakeNotificationService() override;

    // Takes the service's name on the bus; false when it cannot.
    bool start();
    void stop();

    QStringList capabilities{u"actions"_s, u"body"_s};
    QList<Notification> notified;
    QList<uint> closeRequests;

    // The user clicked notification `id`.
    void invokeAction(uint id, const QString &action = u"default"_s);
    // It went away on the desktop: 1 expired, 2 dismissed.
    void closeOnDesktop(uint id, uint reason = 2);

Q_SIGNALS:
    void notifiedChanged();
    void closeRequested(uint id);

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int expire_timeout);
    void CloseNotification(uint id);

private:
    void emitSignal(const QString &name, const QVariantList &arguments);

    QDBusConnection m_bus;
    uint m_lastId = 0;
};
