#pragma once

#include "desktop/count_badge.h"

#include <QList>
#include <QObject>
#include <memory>

namespace platform {
class BrowserViewHandle;
}

// Shows the page's unread count on every badge it is handed (the desktop's launcher entry or
// taskbar button, the tray icon), from the handle's first report on; a count of 0 clears them all.
class UnreadCountBadges final : public QObject {
    Q_OBJECT

public:
    UnreadCountBadges(platform::BrowserViewHandle &handle,
                      QList<std::shared_ptr<platform::CountBadge>> badges, QObject *parent);

private:
    QList<std::shared_ptr<platform::CountBadge>> m_badges;
};
