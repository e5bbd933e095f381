/*
 * Turns the handle's signals into one State and decides when to reload without being asked. State
 * changes go through setState(), which also starts or stops the clock and tells listeners. The
 * clock's beats serve two countdowns: the seconds to the next try while the service is out of
 * reach, and the patience given after Wait. Beats are wanted only while one of these runs.
 */
#include "page_recovery.h"

#include <QDebug>
#include <algorithm>

using namespace Qt::StringLiterals;
using platform::LoadResult;

namespace {

// Drops user name and password, so they do not get into the state, but keeps a port that the
// address names.
QString hostOf(const QUrl &url) {
    return url.adjusted(QUrl::RemoveUserInfo).authority();
}

// 2, 4, 8... seconds, doubling with each failed try, up to the longest wait.
int retryWait(int failedTries) {
    // One failed try gives 1 << 1 = 2, three give 8 and five give 32. Six give 64, which the limit
    // cuts to 60; the clamp keeps the shift small however many tries fail.
    return std::min(PageRecovery::longestRetryWait, 1 << std::clamp(failedTries, 1, 6));
}

PageRecovery::State troubled(PageRecovery::Trouble trouble) {
    PageRecovery::State state;
    state.trouble = trouble;
    return state;
}

PageRecovery::State tryingNow(PageRecovery::State state) {
    state.trying = true;
    state.secondsLeft = 0;
    return state;
}

} // namespace

PageRecovery::PageRecovery(platform::BrowserViewHandle &handle, std::unique_ptr<RecoveryClock> clock,
                           QObject *parent)
    : QObject(parent)
    , m_handle(handle)
    , m_clock(std::move(clock)) {
    using platform::BrowserViewHandle;
    connect(&handle, &BrowserViewHandle::rendererEnded, this, &PageRecovery::onRendererEnded);
    connect(&handle, &BrowserViewHandle::responsivenessChanged, this, &PageRecovery::onResponsivenessChanged);
    connect(&handle, &BrowserViewHandle::loadingStateChanged, this, &PageRecovery::onLoadingStateChanged);
    connect(&handle, &BrowserViewHandle::loadFinished, this, &PageRecovery::onLoadFinished);
    // No need to sit out the countdown once the network is back. A try already on its way is left
    // alone.
    connect(&handle, &BrowserViewHandle::networkReturned, this, [this] {
        if (m_state.trouble == Trouble::Unreachable && !m_state.trying)
            retry();
    });
    connect(m_clock.get(), &RecoveryClock::beat, this, &PageRecovery::onBeat);
}

void PageRecovery::reload() {
    m_handle.reload();
}

void PageRecovery::wait() {
    if (m_state.trouble != Trouble::NotResponding)
        return;
    // Must come before setState(): that calls updateBeat(), which starts the clock only if it sees
    // patience left.
    m_patienceLeft = patienceAfterWait;
    setState({});
}

void PageRecovery::tryNow() {
    if (m_state.trouble == Trouble::Unreachable && !m_state.trying)
        retry();
}

void PageRecovery::onRendererEnded(const platform::RendererEnd &end) {
    const std::chrono::milliseconds now = m_clock->now();
    // Measured from the latest end, not the first. Ends at 0 s and 40 s both reload; a further one
    // at 60 s comes 20 s after the last and makes the page wait for the user.
    const bool again = m_lastRendererEnd && now - *m_lastRendererEnd < crashWindow;
    m_lastRendererEnd = now;
    m_patienceLeft = 0;
    qWarning().noquote() << u"The page's renderer ended (%1, exit code %2): %3"_s.arg(end.status)
                                .arg(end.exitCode)
                                .arg(again ? u"again within %1 s, so the page waits for Reload"_s.arg(
                                                 crashWindow.count())
                                           : u"reloading the page"_s);
    if (again) {
        setState({Trouble::Crashed, {}, end.reason});
        return;
    }
    setState({});
    m_handle.reload();
}

void PageRecovery::onResponsivenessChanged(bool responsive) {
    m_unresponsive = !responsive;
    if (responsive) {
        m_patienceLeft = 0;
        if (m_state.trouble == Trouble::NotResponding)
            setState({});
        // Needed even when the state stays the same: the patience cleared above may have been the
        // only reason for the clock to run.
        updateBeat();
        return;
    }
    // Other troubles keep their place, and during the patience after Wait the user is not asked
    // again; onBeat() does so when it runs out.
    if (m_state.trouble == Trouble::None && m_patienceLeft == 0)
        setState(troubled(Trouble::NotResponding));
}

void PageRecovery::onLoadingStateChanged(platform::LoadingState state) {
    // However the load started (a try, Try now, a reload key), it is the try now on its way.
    if (state == platform::LoadingState::Loading && m_state.trouble == Trouble::Unreachable)
        setState(tryingNow(m_state));
}

void PageRecovery::onLoadFinished(const LoadResult &result) {
    switch (result.outcome) {
    case LoadResult::Outcome::Loaded:
    // The service was reached or the failure is of a kind that is not retried here, so the trouble
    // is cleared and the next wait starts from 2 s.
    case LoadResult::Outcome::OtherFailure:
        m_failedTries = 0;
        setState({});
        break;
    case LoadResult::Outcome::Unreachable: {
        ++m_failedTries;
        setState({Trouble::Unreachable, hostOf(result.url), result.reason, retryWait(m_failedTries), false});
        break;
    }
    case LoadResult::Outcome::UntrustedCertificate:
        m_failedTries = 0;
        setState({Trouble::UntrustedCertificate, hostOf(result.url), result.reason});
        break;
    case LoadResult::Outcome::Aborted:
        // A try stopped short waits its turn again.
        if (m_state.trouble == Trouble::Unreachable && m_state.trying) {
            // The stopped try is not counted as a failure, so the wait is as long as before it:
            // after three failures, 8 s again.
            State waiting = m_state;
            waiting.trying = false;
            waiting.secondsLeft = retryWait(m_failedTries);
            setState(waiting);
        }
        break;
    }
}

void PageRecovery::onBeat() {
    if (m_state.trouble == Trouble::Unreachable && !m_state.trying) {
        // Works on a copy, because setState() compares with m_state and would see no change if
        // that were altered first.
        State counting = m_state;
        if (--counting.secondsLeft <= 0)
            retry();
        else
            setState(counting);
    }
    // The patience counts down whatever the state, but the question comes back only if the page is
    // still unresponsive and no other trouble has taken over.
    if (m_patienceLeft > 0 && --m_patienceLeft == 0 && m_unresponsive && m_state.trouble == Trouble::None)
        setState(troubled(Trouble::NotResponding));
    // Patience can run out without a change of state, and then only this call stops the clock.
    updateBeat();
}

void PageRecovery::retry() {
    // Marked as trying before the reload, which stops the countdown; the Loading signal that
    // follows then finds the same state and tells nobody twice.
    setState(tryingNow(m_state));
    m_handle.reload();
}

void PageRecovery::setState(State state) {
    if (state == m_state)
        return;
    m_state = std::move(state);
    updateBeat();
    // Comes last, so that listeners find the new state in place and the clock already set for it.
    Q_EMIT stateChanged();
}

void PageRecovery::updateBeat() {
    const bool counting = m_state.trouble == Trouble::Unreachable && !m_state.trying;
    m_clock->setBeating(counting || m_patienceLeft > 0);
}
