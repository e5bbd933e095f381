#include "recovery_cards.h"

#include "toolkit/dialog.h"

using namespace Qt::StringLiterals;
using Trouble = PageRecovery::Trouble;

namespace {

QStringList contentOf(const PageRecovery::State &state) {
    switch (state.trouble) {
    case Trouble::None:
        return {};
    case Trouble::Crashed:
        return {state.reason, u"It stopped again soon after it was reloaded."_s};
    case Trouble::NotResponding:
        return {u"You can wait for it to answer, or reload it. Changes on the page that were not saved "
                u"may be lost."_s};
    case Trouble::Unreachable:
        return {state.reason,
                state.trying ? u"Trying again now…"_s : u"Trying again in %1 s"_s.arg(state.secondsLeft)};
    case Trouble::UntrustedCertificate:
        return {state.reason,
                u"The window does not connect to %1 while its certificate cannot be verified. Check this "
                u"computer's date and time, or ask the service's administrator."_s.arg(state.host)};
    }
    Q_UNREACHABLE();
}

QString titleOf(const PageRecovery::State &state) {
    switch (state.trouble) {
    case Trouble::None:
        return {};
    case Trouble::Crashed:
        return u"The page stopped working"_s;
    case Trouble::NotResponding:
        return u"The page is not responding"_s;
    case Trouble::Unreachable:
        return u"Can't reach %1"_s.arg(state.host);
    case Trouble::UntrustedCertificate:
        return u"The service's certificate is not trusted"_s;
    }
    Q_UNREACHABLE();
}

// The main action first: it takes the focus.
QList<platform::DialogAction> actionsOf(Trouble trouble, const QPointer<PageRecovery> &recovery) {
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
        return {action(u"Wait"_s, &PageRecovery::wait), action(u"Reload"_s, &PageRecovery::reload)};
    case Trouble::Unreachable:
        return {action(u"Try now"_s, &PageRecovery::tryNow)};
    case Trouble::Crashed:
    case Trouble::UntrustedCertificate:
        return {action(u"Reload"_s, &PageRecovery::reload)};
    }
    Q_UNREACHABLE();
}

} // namespace

RecoveryCards::RecoveryCards(PageRecovery &recovery, QWidget *parent)
    : PageCardLayer(parent)
    , m_recovery(&recovery) {
    connect(&recovery, &PageRecovery::stateChanged, this, &RecoveryCards::follow);
    follow();
}

void RecoveryCards::follow() {
    const PageRecovery::State state = m_recovery ? m_recovery->state() : PageRecovery::State{};
    const PageRecovery::State before = std::exchange(m_shown, state);
    if (state.trouble == Trouble::None) {
        hideCard();
        return;
    }
    // The same card with new figures keeps its place, its focus and a press in progress.
    if (card() && state.trouble == before.trouble && titleOf(state) == titleOf(before)) {
        setCardContent(contentOf(state));
        return;
    }
    // Over a page that may still answer it is dimmed; a page that is gone or never came is hidden.
    const Cover cover = state.trouble == Trouble::NotResponding ? Cover::Dimmed : Cover::Opaque;
    showCard({titleOf(state), contentOf(state), actionsOf(state.trouble, m_recovery)}, cover);
}
