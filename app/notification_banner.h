#pragma once

#include <QFrame>
#include <memory>

namespace platform {
class PageNotification;
}

// A page's notification shown in the window's top-right corner until it is clicked, closed by the
// page, or has been up for a while.
class NotificationBanner final : public QFrame {
    Q_OBJECT

public:
    NotificationBanner(std::unique_ptr<platform::PageNotification> notification, QWidget *window);
    ~NotificationBanner() override;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    std::unique_ptr<platform::PageNotification> m_notification;
};
