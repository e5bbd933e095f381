#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QSystemTrayIcon;
class QWebEngineNotification;
class QWebEngineProfile;

namespace platform {

// Shows the notifications that pages of `profile` were allowed to show: as the system tray's message
// where the desktop has a tray, otherwise as a banner inside the window that holds `view`. A click on
// one brings that window to the front and tells the page. Lives as long as the profile.
class NotificationPresenter final : public QObject {
public:
    NotificationPresenter(QWebEngineProfile *profile, QWidget *view);
    ~NotificationPresenter() override;

private:
    void present(std::unique_ptr<QWebEngineNotification> notification);
    void presentInTray(std::unique_ptr<QWebEngineNotification> notification);
    QWidget *window() const;

    QPointer<QWidget> m_view;
    // Made on the first notification the tray shows; it shows one at a time, a click answers the latest.
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QWebEngineNotification> m_latestInTray;
};

} // namespace platform
