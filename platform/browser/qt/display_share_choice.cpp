/*
 * Answers the engine's screen share requests in two waits: first for permission, then for the
 * user's choice of screen or window. Both waits can outlast this object or the document that
 * asked, so the coroutine keeps guards and the page's generation and compares them after each
 * wait. Each path ends by cancelling the request or selecting a row.
 */
#include "browser/qt/display_share_choice.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include "async/detached.h"
#include "browser/qt/page_life.h"
#include "browser/qt/page_permissions.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QWebEngineDesktopMediaRequest>
#include <QWebEnginePage>

namespace platform {
namespace {

QStringList namesIn(const QAbstractListModel *model) {
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row).data(Qt::DisplayRole).toString();
    return names;
}

// The row now named `name`: the engine updates its lists while the user chooses.
QModelIndex rowNamed(const QAbstractListModel *model, const QString &name) {
    // The first row of that name wins when several share it.
    const qsizetype row = namesIn(model).indexOf(name);
    return row < 0 ? QModelIndex() : model->index(int(row));
}

} // namespace

DisplayShareChoice::DisplayShareChoice(QWebEnginePage *page, const PageLife *life,
                                       PagePermissions *permissions)
    : QObject(page)
    , m_page(page)
    , m_life(life)
    , m_permissions(permissions) {
    connect(page, &QWebEnginePage::desktopMediaRequested, this,
            [this](const QWebEngineDesktopMediaRequest &request) { startDetached(choose(request)); });
}

// Takes the request by value because the signal's reference need not outlive the first wait.
QCoro::Task<> DisplayShareChoice::choose(QWebEngineDesktopMediaRequest request) {
    const QUrl origin = m_page->url().adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                               QUrl::RemoveFragment);
    const QPointer<DisplayShareChoice> self(this);
    const QPointer<PagePermissions> permissions(m_permissions);
    const quint64 generation = m_life->generation();
    // Without a callback there is nobody to choose, so the user is not asked for permission
    // either.
    if (!m_callback || co_await m_permissions->askToShareScreen(origin) != PermissionDecision::Allow) {
        request.cancel();
        co_return;
    }
    std::optional<qsizetype> chosen;
    DisplayShareRequest asked;
    if (self && self->m_life->generation() == generation && self->m_callback) {
        // A copy, so that the callback being awaited survives a setCallback call or the end of
        // this object.
        const DisplayShareCallback callback = self->m_callback;
        asked = {.origin = origin,
                 .screens = namesIn(request.screensModel()),
                 .windows = namesIn(request.windowsModel())};
        chosen = co_await callback(asked);
    }
    // Choices count through the screens first, then the windows: with two screens, choice 1 is the
    // second screen and choice 3 is the second window.
    const qsizetype screens = asked.screens.size();
    const QModelIndex row =
        !self || self->m_life->generation() != generation || !chosen || *chosen < 0 ? QModelIndex()
        : *chosen < screens ? rowNamed(request.screensModel(), asked.screens.value(*chosen))
                            : rowNamed(request.windowsModel(), asked.windows.value(*chosen - screens));
    // A valid row implies that a choice was made, so the branches below may read it.
    if (!row.isValid()) {
        if (permissions)
            permissions->forgetScreenShare(origin);
        request.cancel();
    } else if (*chosen < screens) {
        request.selectScreen(row);
    } else {
        request.selectWindow(row);
    }
}

} // namespace platform

#endif
