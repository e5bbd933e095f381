#pragma once

#include "browser/page_notification.h"

#include <QStringList>
#include <memory>

using namespace Qt::StringLiterals;

// A page's notification that records what it is told.
class FakePageNotification final : public platform::PageNotification {
    Q_OBJECT

public:
    explicit FakePageNotification(QString title, QString tag = {},
                                  QUrl origin = QUrl(u"https://service.example"_s))
        : m_title(std::move(title))
        , m_tag(std::move(tag))
        , m_origin(std::move(origin)) {}

    QString body_ = u"Starts in 5 minutes"_s;
    QImage icon_;
    // "click" and "close", as the page heard them; kept by whoever holds it after the notification went.
    std::shared_ptr<QStringList> heard = std::make_shared<QStringList>();

    void closeByPage() { Q_EMIT closedByPage(); }

    QString title() const override { return m_title; }
    QString body() const override { return body_; }
    QImage icon() const override { return icon_; }
    QString tag() const override { return m_tag; }
    QUrl origin() const override { return m_origin; }
    void click() override { *heard << u"click"_s; }
    void close() override { *heard << u"close"_s; }

private:
    QString m_title;
    QString m_tag;
    QUrl m_origin;
};
