#pragma once

#include "desktop/count_badge.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

// The count on the application's launcher entry, which docks and task managers show (KDE Plasma,
// Ubuntu's dock, GNOME's dock extensions): the com.canonical.Unity.LauncherEntry signal Update on
// the session bus for application://<desktop entry>. The bus is first reached, on a thread of its
// own so that nothing waits for it, once there is a count to show; without a bus the count goes
// nowhere. From then on a dock that starts later can ask for it (Query).
class LauncherEntryBadge final : public QObject, public CountBadge {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")

public:
    // `desktopEntry` is the entry's file name, "service-window.desktop".
    explicit LauncherEntryBadge(const QString &desktopEntry, QObject *parent = nullptr);
    ~LauncherEntryBadge() override;

    void showCount(int count) override;

public Q_SLOTS:
    // The entry, and in `properties` the count as the latest Update told it.
    Q_SCRIPTABLE QString Query(QVariantMap &properties) const;

private:
    enum class Bus { NotAsked, Connecting, Connected, Missing };

    void connectBus();
    void sendIfChanged();

    const QString m_applicationUri;
    const QString m_path;
    Bus m_bus = Bus::NotAsked;
    int m_count = 0;
    // What the launcher shows: nothing before the first signal.
    int m_shown = 0;
};

} // namespace platform
