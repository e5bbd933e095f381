/*
 * Shows one page notification as a card laid over the window, and owns that notification as long
 * as the card lives. A click, a close by the page and the timeout all end in deleteLater(), and
 * the destructor then closes the notification. An event filter on the window puts the card back in
 * its corner after a resize.
 */
#include "notification_banner.h"

#include "browser/page_notification.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int margin = 16;
constexpr int bannerWidth = 320;
constexpr std::chrono::seconds shownFor{8};

} // namespace

NotificationBanner::NotificationBanner(std::unique_ptr<platform::PageNotification> notification,
                                       QWidget *window)
    : QFrame(window)
    , m_notification(std::move(notification)) {
    setObjectName(u"notificationBanner"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_notification->title());
    setAccessibleDescription(m_notification->body());
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_notification->title(), this);
    // The text comes from the page, so any markup in it is shown as typed.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *message = new QLabel(m_notification->body(), this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(message);
    setFixedWidth(bannerWidth);

    connect(m_notification.get(), &platform::PageNotification::closedByPage, this, &QObject::deleteLater);
    QTimer::singleShot(shownFor, this, &QObject::deleteLater);
    window->installEventFilter(this);
    place();
    show();
    raise();
}

NotificationBanner::~NotificationBanner() {
    m_notification->close();
}

void NotificationBanner::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing the button outside the card calls the click off.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    m_notification->click();
    Q_EMIT clicked();
    deleteLater();
}

bool NotificationBanner::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void NotificationBanner::place() {
    adjustSize();
    // In a window 1000 wide the left edge is 1000 - 320 - 16 = 664, which leaves the margin free
    // on the right.
    move(parentWidget()->width() - bannerWidth - margin, margin);
}
