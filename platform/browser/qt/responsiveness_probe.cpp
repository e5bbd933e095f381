/*
 * Runs rounds of question and answer on two single-shot timers: m_pause leads to ask(), which
 * sends a script and starts m_limit, and then either answered() or the limit decides whether the
 * page is responsive. m_question numbers the rounds, so an answer to an abandoned one is ignored.
 * The rounds stop when the user is away, the page is hidden or the probe is suspended.
 */
#include "browser/qt/responsiveness_probe.h"

#include "browser/qt/page_input_watcher.h"
#include "browser/qt/script_dialog_page.h"

#include <QPointer>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace platform {

ResponsivenessProbe::ResponsivenessProbe(ScriptDialogPage *page)
    : QObject(page)
    , m_page(page) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseBetweenQuestions);
    m_limit.setSingleShot(true);
    m_limit.setInterval(answerLimit);
    connect(&m_pause, &QTimer::timeout, this, &ResponsivenessProbe::ask);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        // A dialog opened after the question holds up its answer, so this round is dropped.
        if (m_page->isInDialog())
            restart();
        else
            setResponsive(false);
    });
    // Only a page on screen is asked: a hidden one may be throttled, and nobody waits for it.
    connect(page, &QWebEnginePage::visibleChanged, this, [this](bool) { restart(); });
    restart();
}

void ResponsivenessProbe::watchUserIn(const PageInputWatcher *acts) {
    connect(acts, &PageInputWatcher::clicked, this, &ResponsivenessProbe::userActed);
    connect(acts, &PageInputWatcher::keyPressed, this, &ResponsivenessProbe::userActed);
    connect(acts, &PageInputWatcher::wheelTurned, this, &ResponsivenessProbe::userActed);
}

void ResponsivenessProbe::userActed() {
    // Read before the clock restarts, after which the user always counts as there.
    const bool wasAway = !userIsThere();
    m_sinceAct.start();
    // Back after a while: the page is asked at once rather than after a pause.
    if (wasAway && !m_suspended && !m_pause.isActive() && !m_limit.isActive())
        ask();
}

bool ResponsivenessProbe::userIsThere() const {
    // The clock is invalid until the first act, which counts as away. With a span of 30 s, an act
    // 29 s ago still counts and one 31 s ago does not.
    return m_sinceAct.isValid() && !m_sinceAct.hasExpired(attentionSpan.count());
}

void ResponsivenessProbe::askAgainLater() {
    if (!m_suspended && m_page->isVisible() && userIsThere())
        m_pause.start();
    else
        m_pause.stop();
}

void ResponsivenessProbe::restart() {
    // Disowns the question in flight: if it was 4, m_question is now 5 and answered(4) returns at
    // once.
    ++m_question;
    m_limit.stop();
    m_suspended = false;
    setResponsive(true);
    askAgainLater();
}

void ResponsivenessProbe::suspend() {
    ++m_question;
    m_suspended = true;
    m_pause.stop();
    m_limit.stop();
    setResponsive(true);
}

void ResponsivenessProbe::ask() {
    // Checked again, as these may have changed during the pause.
    if (m_suspended || !m_page->isVisible() || !userIsThere())
        return;
    if (m_page->isInDialog()) {
        m_pause.start();
        return;
    }
    const quint64 question = ++m_question;
    // The answer may arrive after the probe is deleted.
    const QPointer<ResponsivenessProbe> self(this);
    // In the application's own world, where the page's scripts cannot see or change it.
    m_page->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld, [self, question](const QVariant &) {
        if (self)
            self->answered(question);
    });
    m_limit.start();
}

void ResponsivenessProbe::answered(quint64 question) {
    if (question != m_question)
        return;
    m_limit.stop();
    setResponsive(true);
    askAgainLater();
}

void ResponsivenessProbe::setResponsive(bool responsive) {
    if (m_responsive == responsive)
        return;
    m_responsive = responsive;
    Q_EMIT responsivenessChanged(responsive);
}

} // namespace platform
