#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QJsonValue;
class QWebEnginePage;

namespace platform {

// A whole number from 0 up that fits an int, as a page gave it: nothing else is a count.
std::optional<int> unreadCountOf(const QJsonValue &value);
// The count in brackets a title starts with ("(3) Inbox"); a title without one has none.
std::optional<int> unreadCountInTitle(const QString &title);

// The unread count of the page while it shows the service's own origin: what it last gave
// navigator.setAppBadge() or navigator.clearAppBadge(), or, as long as it has called neither, the
// count its title starts with (0 without one). Pages of any other origin change nothing, and
// neither do frames inside the page.
class PageUnreadCount final : public QObject {
    Q_OBJECT

public:
    // An empty address counts nothing.
    PageUnreadCount(QWebEnginePage *page, const QUrl &serviceAddress);

    int count() const { return m_count; }

Q_SIGNALS:
    void countChanged(int count);

private:
    bool showsServicePage() const;
    void takeFromPage(int count);
    void takeFromTitle(const QString &title);
    void setCount(int count);

    QWebEnginePage *m_page;
    QString m_serviceOrigin;
    bool m_pageUsesBadgeCalls = false;
    int m_count = 0;
};

} // namespace platform
