#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace platform {

class PageInputWatcher;
class ScriptDialogPage;

// Asks the page a trivial question now and then while it is shown, and reports when no answer comes
// in time (its renderer is stuck, for example in an endless script) and when answers come again.
// A page waiting for the answer to its own dialog is not stuck: it is not asked meanwhile.
// Questions are asked while the user is there to notice a stuck page: from their acts on the page or
// on its pop-ups (watchUserIn) until a while after the last of them. A page left alone is not woken
// every pause.
class ResponsivenessProbe final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerLimit{5000};
    static constexpr std::chrono::milliseconds pauseBetweenQuestions{2000};
    static constexpr std::chrono::milliseconds attentionSpan{30000};

    explicit ResponsivenessProbe(ScriptDialogPage *page);

    bool isResponsive() const { return m_responsive; }
    // Forgets the question in flight, whose answer may never come when the page's document or renderer
    // changed, and starts over with a page that counts as answering.
    void restart();
    // Asks nothing until the next restart: a page without a renderer cannot answer.
    void suspend();
    // The user's acts on this page or pop-up count from now on.
    void watchUserIn(const PageInputWatcher *acts);

Q_SIGNALS:
    void responsivenessChanged(bool responsive);

private:
    void userActed();
    bool userIsThere() const;
    void askAgainLater();
    void ask();
    void answered(quint64 question);
    void setResponsive(bool responsive);

    ScriptDialogPage *m_page;
    QTimer m_pause;
    QTimer m_limit;
    QElapsedTimer m_sinceAct;
    quint64 m_question = 0;
    bool m_suspended = false;
    bool m_responsive = true;
};

} // namespace platform
