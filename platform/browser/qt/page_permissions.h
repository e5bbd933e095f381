#pragma once

#include "browser/permission.h"
#include "browser/permission_requests.h"

#include <QList>
#include <QObject>
#include <QtGlobal>

class QWebEnginePage;
class QWebEngineProfile;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class QWebEnginePermission;
#endif

namespace platform {

// Puts every permission request of one page to the callback, through PermissionRequests, and gives
// the engine its answer: allow grants, deny refuses, and no decision refuses that one request
// without remembering it, so the page never waits forever. Nothing the user refused is remembered; an answer
// that comes after the page navigated, reloaded or lost its renderer is dropped.
class PagePermissions final : public QObject {
    Q_OBJECT

public:
    // Before any page of the profile exists: decisions are not kept on disk.
    static void askEveryTime(QWebEngineProfile *profile);

    explicit PagePermissions(QWebEnginePage *page);

    void setCallback(PermissionCallback callback) { m_callback = std::move(callback); }

private:
    // Asks for each kind in turn: allowed when all are, refused when one is, otherwise no decision.
    QCoro::Task<PermissionDecision> askUser(QUrl origin, QList<PermissionKind> kinds);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QCoro::Task<> answer(QWebEnginePermission permission);
#else
    QCoro::Task<> answer(QUrl origin, int feature);
#endif

    QWebEnginePage *m_page;
    PermissionCallback m_callback;
    PermissionRequests m_requests;
    // Counts the page's navigations and renderer losses.
    quint64 m_generation = 0;
};

} // namespace platform
