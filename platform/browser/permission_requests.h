#pragma once

#include "browser/permission.h"

#include <QHash>
#include <QObject>
#include <memory>

namespace platform {

inline size_t qHash(PermissionKind kind, size_t seed = 0) noexcept {
    return ::qHash(int(kind), seed);
}

// Puts a page's permission requests to the user as browsers do. Requests of one kind (and detail)
// from one origin while its prompt is open share that prompt and its answer. Once the user has refused or
// dismissed a kind three times during one page load, requests of that kind are refused without a
// prompt until the page loads again, so a page that keeps asking cannot keep the user in prompts.
class PermissionRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr int refusalsBeforeSilence = 3;

    // Asks through callback unless a prompt for the same origin and kind is open, or the kind has
    // been refused often enough: then that prompt's answer, or deny.
    QCoro::Task<PermissionDecision> ask(PermissionCallback callback, QUrl origin, PermissionKind kind,
                                        PermissionDetail detail = PermissionDetail::None);
    // The page started loading another document: the counts start again, and later requests no
    // longer join the prompts still open.
    void pageLoaded();

private:
    class OpenPrompt;
    struct Key {
        QString origin;
        PermissionKind kind;
        PermissionDetail detail;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.origin, int(key.kind), int(key.detail));
        }
    };

    QHash<Key, std::shared_ptr<OpenPrompt>> m_open;
    QHash<PermissionKind, int> m_refusals;
    quint64 m_load = 0;
};

} // namespace platform
