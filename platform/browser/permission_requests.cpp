/*
 * Answers a permission request with a silent deny once its kind has been refused often enough,
 * with the answer of a prompt already open for the same key, or through the callback. The first
 * caller runs the callback and settles the shared OpenPrompt, which wakes the callers waiting on
 * it.
 */
#include "browser/permission_requests.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace platform {

// The prompt a first request opened; later requests wait for its answer.
class PermissionRequests::OpenPrompt : public QObject {
    Q_OBJECT

public:
    void settle(PermissionDecision value) {
        decision = value;
        Q_EMIT settled();
    }

    std::optional<PermissionDecision> decision;

Q_SIGNALS:
    void settled();
};

QCoro::Task<PermissionDecision> PermissionRequests::ask(PermissionCallback callback, QUrl origin,
                                                        PermissionKind kind, PermissionDetail detail) {
    if (m_refusals.value(kind) >= refusalsBeforeSilence)
        co_return PermissionDecision::Deny;
    const Key key{origin.toString(), kind, detail};
    if (const std::shared_ptr<OpenPrompt> open = m_open.value(key)) {
        if (!open->decision)
            co_await qCoro(open.get(), &OpenPrompt::settled);
        co_return *open->decision;
    }

    const auto prompt = std::make_shared<OpenPrompt>();
    m_open.insert(key, prompt);
    // The object may be destroyed while the user decides, so its members are reached only through
    // this guard after the wait.
    const QPointer<PermissionRequests> self(this);
    const quint64 load = m_load;
    const PermissionDecision decision = co_await callback(origin, kind, false, detail);
    if (self) {
        // After pageLoaded the key may already belong to a newer prompt, which has to stay.
        if (self->m_open.value(key) == prompt)
            self->m_open.remove(key);
        if (self->m_load == load && decision != PermissionDecision::Allow)
            ++self->m_refusals[kind];
    }
    // Runs even when the object is gone or the page has reloaded, since waiting callers resume
    // only on this signal.
    prompt->settle(decision);
    co_return decision;
}

void PermissionRequests::pageLoaded() {
    ++m_load;
    m_open.clear();
    m_refusals.clear();
}

} // namespace platform

#include "permission_requests.moc"
