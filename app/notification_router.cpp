/*
 * Takes a page's notification to the desktop's service, or to a banner in the window when there is
 * no service or it returns no number. m_shown owns the notifications on the desktop under their
 * numbers; keep() adds one and forget() lets it go. Signals cross both ways: a click or close on
 * the desktop is passed to the page's notification, and a close by the page takes the desktop's
 * notice down.
 */
#include "notification_router.h"

#include "async/detached.h"
#include "notification_banner.h"

NotificationRouter::NotificationRouter(std::shared_ptr<platform::DesktopNotifications> desktop,
                                       std::shared_ptr<platform::WindowService> windowService,
                                       QWidget *inside)
    : QObject(inside)
    , m_desktop(std::move(desktop))
    , m_windowService(std::move(windowService))
    , m_inside(inside) {
    // Without a service show() turns to banners and m_shown stays empty, so the code that uses
    // m_desktop is not reached.
    if (!m_desktop)
        return;
    connect(m_desktop.get(), &platform::DesktopNotifications::activated, this,
            &NotificationRouter::onActivated);
    connect(m_desktop.get(), &platform::DesktopNotifications::closed, this, &NotificationRouter::onClosed);
}

NotificationRouter::~NotificationRouter() {
    // Once the window is gone a click on one would reach nothing.
    for (const auto &[id, notification] : m_shown)
        m_desktop->close(id);
}

void NotificationRouter::route(std::unique_ptr<platform::PageNotification> notification) {
    m_windowService->requestAttention();
    platform::startDetached(show(std::move(notification)));
}

QCoro::Task<> NotificationRouter::show(std::unique_ptr<platform::PageNotification> notification) {
    // The router may be destroyed during the wait below. self tells whether it was, and the local
    // desktop pointer keeps the service usable without touching a member.
    const QPointer<NotificationRouter> self(this);
    const std::shared_ptr<platform::DesktopNotifications> desktop = m_desktop;
    if (!desktop) {
        showBanner(std::move(notification));
        co_return;
    }
    const quint32 replacing = takePlaceOfSameTag(*notification);
    // The page may close it while the desktop answers.
    auto closedMeanwhile = std::make_shared<bool>(false);
    // The notification is its own context here, so the flag is set even if the router is gone.
    connect(notification.get(), &platform::PageNotification::closedByPage, notification.get(),
            [closedMeanwhile] { *closedMeanwhile = true; });
    // A named notice: GCC 12 destroys a braced temporary argument twice inside a coroutine.
    platform::DesktopNotice notice{notification->title(), notification->body(), notification->icon()};
    const std::optional<quint32> id = co_await desktop->show(std::move(notice), replacing);
    // Checked before self because it needs only locals: the notice has just gone up and must come
    // down again, router or not.
    if (*closedMeanwhile) {
        if (id)
            desktop->close(*id);
        co_return;
    }
    if (!self)
        co_return;
    if (id)
        self->keep(*id, std::move(notification));
    else
        self->showBanner(std::move(notification));
}

void NotificationRouter::showBanner(std::unique_ptr<platform::PageNotification> notification) {
    if (!m_inside)
        return;
    auto *banner = new NotificationBanner(std::move(notification), m_inside->window());
    connect(banner, &NotificationBanner::clicked, this, [this] { m_windowService->bringToFront(); });
}

void NotificationRouter::keep(quint32 id, std::unique_ptr<platform::PageNotification> notification) {
    // An entry still under this number goes through forget()'s deferred deletion; the assignment
    // below would destroy it at once.
    forget(id);
    connect(notification.get(), &platform::PageNotification::closedByPage, this, [this, id] {
        m_desktop->close(id);
        forget(id);
    });
    m_shown[id] = std::move(notification);
}

quint32 NotificationRouter::takePlaceOfSameTag(const platform::PageNotification &notification) {
    const QString tag = notification.tag();
    if (tag.isEmpty())
        return 0;
    for (const auto &[id, shown] : m_shown) {
        if (shown->tag() == tag && shown->origin() == notification.origin()) {
            // The page replaced it: it is not closed, and the page hears nothing of it.
            const quint32 replaced = id;
            // The number was copied because id refers into the entry that this call erases.
            forget(replaced);
            return replaced;
        }
    }
    return 0;
}

void NotificationRouter::onActivated(quint32 id) {
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end())
        return;
    m_windowService->bringToFront();
    // The entry stays after a click; it goes once the desktop or the page reports the close.
    shown->second->click();
}

void NotificationRouter::onClosed(quint32 id) {
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end())
        return;
    // Unlike a replaced notification, one closed on the desktop is told so before it is let go.
    shown->second->close();
    forget(id);
}

void NotificationRouter::forget(quint32 id) {
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end())
        return;
    // It may be the one whose signal got here; nothing it reports later concerns the number.
    disconnect(shown->second.get(), nullptr, this, nullptr);
    shown->second.release()->deleteLater();
    m_shown.erase(shown);
}
