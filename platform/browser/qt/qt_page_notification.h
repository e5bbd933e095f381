/*
 * Declares the adapter that owns an engine notification and offers it through the PageNotification
 * interface.
 */
#pragma once

#include "browser/page_notification.h"

#include <memory>

class QWebEngineNotification;

namespace platform {

// A page's notification from the engine.
class QtPageNotification final : public PageNotification {
    Q_OBJECT

public:
    explicit QtPageNotification(std::unique_ptr<QWebEngineNotification> notification);
    // Defined in the .cpp file, since the engine's type is only forward-declared here and could
    // not be deleted.
    ~QtPageNotification() override;

    QString title() const override;
    QString body() const override;
    QImage icon() const override;
    QString tag() const override;
    QUrl origin() const override;
    void click() override;
    void close() override;

private:
    std::unique_ptr<QWebEngineNotification> m_notification;
};

} // namespace platform
