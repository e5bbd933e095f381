#include "desktop/qt/launcher_entry_badge.h"

#include "desktop/qt/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

const QString launcherEntry = u"com.canonical.Unity.LauncherEntry"_s;

QVariantMap launcherProperties(int count) {
    return {{u"count"_s, qint64(count)}, {u"count-visible"_s, count > 0}};
}

// Any path will do, docks listen to the interface; one per application, as others send it.
QString objectPathFor(const QString &desktopEntry) {
    static const QRegularExpression notAllowed(u"[^A-Za-z0-9_]"_s);
    QString name = desktopEntry;
    return u"/com/canonical/unity/launcherentry/"_s + name.replace(notAllowed, u"_"_s);
}

} // namespace

LauncherEntryBadge::LauncherEntryBadge(const QString &desktopEntry, QObject *parent)
    : QObject(parent)
    , m_applicationUri(u"application://"_s + desktopEntry)
    , m_path(objectPathFor(desktopEntry)) {}

LauncherEntryBadge::~LauncherEntryBadge() {
    if (m_bus == Bus::Connected)
        QDBusConnection::sessionBus().unregisterObject(m_path);
}

QString LauncherEntryBadge::Query(QVariantMap &properties) const {
    properties = launcherProperties(m_shown);
    return m_applicationUri;
}

void LauncherEntryBadge::showCount(int count) {
    m_count = count;
    if (m_bus == Bus::NotAsked && m_count != m_shown)
        connectBus();
    else
        sendIfChanged();
}

void LauncherEntryBadge::connectBus() {
    m_bus = Bus::Connecting;
    reachSessionBus(this, [this](bool connected) {
        m_bus = connected ? Bus::Connected : Bus::Missing;
        if (m_bus == Bus::Connected)
            QDBusConnection::sessionBus().registerObject(m_path, launcherEntry, this,
                                                         QDBusConnection::ExportScriptableSlots);
        sendIfChanged();
    });
}

void LauncherEntryBadge::sendIfChanged() {
    if (m_bus != Bus::Connected || m_count == m_shown)
        return;
    QDBusMessage update = QDBusMessage::createSignal(m_path, launcherEntry, u"Update"_s);
    update << m_applicationUri << launcherProperties(m_count);
    if (QDBusConnection::sessionBus().send(update))
        m_shown = m_count;
}

} // namespace platform
