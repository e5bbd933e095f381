#pragma once

#include "browser/permission.h"
#include "browser/permission_requests.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QtGlobal>

class QWebEnginePage;
class QWebEngineProfile;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class QWebEnginePermission;
#endif

namespace platform {

class PageLife;

// Puts every permission request of one page to the callback, through PermissionRequests, and gives
// the engine its answer: allow grants, deny refuses, and no decision refuses that one request
// without remembering it, so the page never waits forever. Nothing the user refused is remembered; an answer
// meant for an earlier generation of the page's life is dropped.
class PagePermissions final : public QObject {
    Q_OBJECT

public:
    // Before any page of the profile exists: decisions are not kept on disk.
    static void askEveryTime(QWebEngineProfile *profile);

    PagePermissions(QWebEnginePage *page, const PageLife *life);

    void setCallback(PermissionCallback callback) { m_callback = std::move(callback); }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The engine lets the user choose what to share before it asks whether to: this asks first,
    // and once allowed, the engine's own request from origin that follows the choice is granted.
    QCoro::Task<PermissionDecision> askToShareScreen(QUrl origin);
    // The user shared nothing after all.
    void forgetScreenShare(const QUrl &origin);
#endif

private:
    // Asks for each kind in turn: allowed when all are, refused when one is, otherwise no decision.
    QCoro::Task<PermissionDecision> askUser(QUrl origin, QList<PermissionKind> kinds,
                                            PermissionDetail detail);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QCoro::Task<> answer(QWebEnginePermission permission);
#else
    QCoro::Task<> answer(QUrl origin, int feature);
#endif

    QWebEnginePage *m_page;
    const PageLife *m_life;
    PermissionCallback m_callback;
    PermissionRequests m_requests;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSet<QString> m_screenSharesAllowed;
#endif
};

} // namespace platform
