/*
 * Passes an unread count reported by the page's handle on to the badges in list order. The list
 * shares ownership, so the badges live at least as long as this object.
 */
#include "unread_count_badges.h"

#include "browser/browser_view_handle.h"

UnreadCountBadges::UnreadCountBadges(platform::BrowserViewHandle &handle,
                                     QList<std::shared_ptr<platform::CountBadge>> badges, QObject *parent)
    : QObject(parent)
    , m_badges(std::move(badges)) {
    connect(&handle, &platform::BrowserViewHandle::unreadCountChanged, this, [this](int count) {
        for (const std::shared_ptr<platform::CountBadge> &badge : std::as_const(m_badges))
            badge->showCount(count);
    });
}
