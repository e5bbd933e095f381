#pragma once

#include "browser/page_notification.h"

#include <QObject>

class QWebEngineProfile;

namespace platform {

// Hands the notifications that pages of `profile` were allowed to show to the callback, as shown
// (the page's onshow runs); without a callback they are dropped. Lives as long as the profile.
class NotificationPresenter final : public QObject {
public:
    explicit NotificationPresenter(QWebEngineProfile *profile);

    void setCallback(NotificationCallback callback) { m_callback = std::move(callback); }

private:
    NotificationCallback m_callback;
};

} // namespace platform
