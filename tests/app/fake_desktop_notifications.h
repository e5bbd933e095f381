/*
 * Plays the notification service: each request is recorded, and the test sends the user's or
 * desktop's reactions back as signals. A request is recorded before any wait, so a test can
 * inspect it while the answer is still held.
 */
#pragma once

#include "desktop/desktop_notifications.h"

#include <QCoro/QCoroSignal>
#include <QList>

// The desktop's notifications, recording what they are asked; the answer can be held until let go.
class FakeDesktopNotifications final : public platform::DesktopNotifications {
    Q_OBJECT

public:
    struct Shown {
        platform::DesktopNotice notice;
        quint32 replacing = 0;
    };

    // False: no notification service answers.
    bool available = true;
    bool holdAnswer = false;
    QList<Shown> shown;
    QList<quint32> closeRequests;

    void letAnswer() { Q_EMIT answerLetGo(); }
    void activate(quint32 id) { Q_EMIT activated(id); }
    void closeOnDesktop(quint32 id) { Q_EMIT closed(id); }

    QCoro::Task<std::optional<quint32>> show(platform::DesktopNotice notice, quint32 replacing) override {
        shown << Shown{std::move(notice), replacing};
        if (holdAnswer)
            co_await qCoro(this, &FakeDesktopNotifications::answerLetGo);
        // Read after the wait, so a test can still change it while holding the answer.
        if (!available)
            co_return std::nullopt;
        // Zero means nothing is replaced. Two new notices get 1 and 2; replacing 1 returns 1 and
        // uses up no number.
        co_return replacing ? replacing : ++m_lastId;
    }
    void close(quint32 id) override { closeRequests << id; }

Q_SIGNALS:
    void answerLetGo();

private:
    quint32 m_lastId = 0;
};
