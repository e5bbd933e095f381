/*
 * Draws the state of PageRecovery as a card over the page. A stateChanged signal leads to
 * follow(), which compares the new state with the last one and then hides the card, rewrites its
 * text in place or shows a new card. Title, text and buttons are derived from the state by three
 * free functions. The buttons call straight back into PageRecovery, and a state change that
 * follows comes round through follow() again.
 */
#include "recovery_cards.h"

#include "toolkit/announcement.h"
#include "toolkit/dialog.h"

using Trouble = PageRecovery::Trouble;

namespace {

// For Unreachable with secondsLeft at 5 and trying false, the second line reads "Trying again in 5
// s"; while trying is set, the count is not used.
QStringList contentOf(const PageRecovery::State &state) {
    switch (state.trouble) {
    case Trouble::None:
        return {};
    case Trouble::Crashed:
        return {state.reason, RecoveryCards::tr("It stopped again soon after it was reloaded.")};
    case Trouble::NotResponding:
        return {RecoveryCards::tr(
            "You can wait for it to answer, or reload it. Changes on the page that were not "
            "saved may be lost.")};
    case Trouble::Unreachable:
        return {state.reason, state.trying
                                  ? RecoveryCards::tr("Trying again now…")
                                  : RecoveryCards::tr("Trying again in %1 s").arg(state.secondsLeft)};
    case Trouble::UntrustedCertificate:
        return {
            state.reason,
            RecoveryCards::tr("The window does not connect to %1 while its certificate cannot be verified. "
                              "Check this computer's date and time, or ask the service's administrator.")
                .arg(state.host)};
    }
    Q_UNREACHABLE();
}

// The host is part of the title for Unreachable only, so follow() takes a new host there as a
// different card. For an untrusted certificate the host is in the content, and a new one only
// changes the text.
QString titleOf(const PageRecovery::State &state) {
    switch (state.trouble) {
    case Trouble::None:
        return {};
    case Trouble::Crashed:
        return RecoveryCards::tr("The page stopped working");
    case Trouble::NotResponding:
        return RecoveryCards::tr("The page is not responding");
    case Trouble::Unreachable:
        return RecoveryCards::tr("Can't reach %1").arg(state.host);
    case Trouble::UntrustedCertificate:
        return RecoveryCards::tr("The service's certificate is not trusted");
    }
    Q_UNREACHABLE();
}

// The main action first: it takes the focus.
QList<platform::DialogAction> actionsOf(Trouble trouble, const QPointer<PageRecovery> &recovery) {
    // The guarded pointer is captured instead of a reference, so a press after the recovery object
    // is gone does nothing.
    auto action = [recovery](const QString &label, void (PageRecovery::*act)()) {
        return platform::DialogAction{label, [recovery, act] {
                                          if (recovery)
                                              (recovery.data()->*act)();
                                      }};
    };
    switch (trouble) {
    case Trouble::None:
        return {};
    case Trouble::NotResponding:
        return {action(RecoveryCards::tr("Wait"), &PageRecovery::wait),
                action(RecoveryCards::tr("Reload"), &PageRecovery::reload)};
    case Trouble::Unreachable:
        return {action(RecoveryCards::tr("Try now"), &PageRecovery::tryNow)};
    case Trouble::Crashed:
    case Trouble::UntrustedCertificate:
        return {action(RecoveryCards::tr("Reload"), &PageRecovery::reload)};
    }
    Q_UNREACHABLE();
}

} // namespace

RecoveryCards::RecoveryCards(PageRecovery &recovery, QWidget *parent)
    : PageCardLayer(parent)
    , m_recovery(&recovery) {
    connect(&recovery, &PageRecovery::stateChanged, this, &RecoveryCards::follow);
    // The signal tells of later changes only; this call picks up trouble already there at
    // construction.
    follow();
}

void RecoveryCards::follow() {
    const PageRecovery::State state = m_recovery ? m_recovery->state() : PageRecovery::State{};
    // Stored before the branches, hiding included, so the next call compares with the state that
    // came last.
    const PageRecovery::State before = std::exchange(m_shown, state);
    if (state.trouble == Trouble::None) {
        hideCard();
        return;
    }
    // The same card with new figures keeps its place, its focus and a press in progress.
    if (card() && state.trouble == before.trouble && titleOf(state) == titleOf(before)) {
        // A count going from 5 to 4 changes the text and is not announced; trying going from false
        // to true takes the same path and is.
        const QStringList content = contentOf(state);
        setCardContent(content);
        // Each second's count is left to be read; a new attempt, its outcome or a new reason is told.
        if (state.trying != before.trying || state.reason != before.reason)
            platform::announce(this, content.join(u' '));
        return;
    }
    // Over a page that may still answer it is dimmed; a page that is gone or never came is hidden.
    const Cover cover = state.trouble == Trouble::NotResponding ? Cover::Dimmed : Cover::Opaque;
    // Reached when no card is up, or when the trouble or the title has changed. The buttons depend
    // on the trouble alone, which is why the branch above can leave them as they are.
    showCard({titleOf(state), contentOf(state), actionsOf(state.trouble, m_recovery)}, cover);
}
