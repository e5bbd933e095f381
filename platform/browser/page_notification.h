#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

// A notification a page shows (it was allowed to), for whoever presents it to the user. Answers
// go back to the page: its onclick runs on click(), its onclose on close().
class PageNotification : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString title() const = 0;
    virtual QString body() const = 0;
    // Null when the page gave none.
    virtual QImage icon() const = 0;
    // A later notification of the same origin with the same tag, not empty, takes this one's place.
    virtual QString tag() const = 0;
    virtual QUrl origin() const = 0;

    // The user clicked it.
    virtual void click() = 0;
    // It went away other than by the page's own closing: dismissed, expired, replaced on screen.
    virtual void close() = 0;

Q_SIGNALS:
    // The page closed it (or left): it is to go from wherever it is shown.
    void closedByPage();
};

// Takes each notification a page shows, from then on its owner.
using NotificationCallback = std::function<void(std::unique_ptr<PageNotification>)>;

} // namespace platform
