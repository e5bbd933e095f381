#pragma once

#include "browser/page_notification.h"
#include "desktop/desktop_notifications.h"
#include "window/window_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

// Takes the page's notifications to the desktop's notification service, or where none answers
// into the window as banners. Each one asks for the user's attention while the window is not the
// active one; a click on one brings the window to the front and tells the page.
class NotificationRouter final : public QObject {
public:
    // Banners go into the window that holds `inside` when they come; all of them without `desktop`.
    NotificationRouter(std::shared_ptr<platform::DesktopNotifications> desktop,
                       std::shared_ptr<platform::WindowService> windowService, QWidget *inside);
    ~NotificationRouter() override;

    void route(std::unique_ptr<platform::PageNotification> notification);

private:
    QCoro::Task<> show(std::unique_ptr<platform::PageNotification> notification);
    void showBanner(std::unique_ptr<platform::PageNotification> notification);
    void keep(quint32 id, std::unique_ptr<platform::PageNotification> notification);
    // The desktop's number of the one shown that `notification` takes the place of, 0 for none.
    quint32 takePlaceOfSameTag(const platform::PageNotification &notification);
    void onActivated(quint32 id);
    void onClosed(quint32 id);
    void forget(quint32 id);

    std::shared_ptr<platform::DesktopNotifications> m_desktop;
    std::shared_ptr<platform::WindowService> m_windowService;
    QPointer<QWidget> m_inside;
    // Those on the desktop now, by the desktop's number.
    std::map<quint32, std::unique_ptr<platform::PageNotification>> m_shown;
};
