/*
 * Connects the page's requests to dialogs and the window's closing to the page. Each request
 * starts a coroutine that looks up the navigator's context at that moment, so the dialog opens on
 * the navigator present then, and hands back the dialog's answer. Without a context the coroutine
 * answers by itself, so the page is not left waiting. The coroutines take the page pointer and the
 * request by value, because they may be suspended long after the caller's own copies are gone.
 */
#include "page_dialogs.h"

#include "browser/browser_view_handle.h"
#include "client_certificate_dialog.h"
#include "display_share_dialog.h"
#include "leave_page_dialog.h"
#include "navigator_key.h"
#include "script_dialog.h"
#include "sign_in_dialog.h"
#include "toolkit/application_frame.h"

#include <QPointer>

using platform::BrowserViewHandle;

namespace {

// Each goes on the navigator itself, over whatever it shows now; without one there is nobody to ask.

QCoro::Task<platform::ScriptDialogAnswer> askScriptDialog(QPointer<BrowserViewHandle> page,
                                                          platform::ScriptDialogRequest request) {
    QWidget *context = navigatorKey().currentContext();
    // Decides the answer when nobody can be asked: leaving is granted, so that a page can still be
    // left, while the other kinds of dialog count as not accepted.
    const bool leaving = request.kind == platform::ScriptDialogKind::LeavePage;
    if (!context)
        co_return platform::ScriptDialogAnswer{.accepted = leaving};
    if (leaving)
        co_return platform::ScriptDialogAnswer{.accepted = co_await showLeavePageDialog(context, page)};
    co_return co_await showScriptDialog(context, std::move(request), page);
}

QCoro::Task<std::optional<platform::Credentials>> askSignIn(QPointer<BrowserViewHandle> page,
                                                            platform::AuthenticationRequest request) {
    QWidget *context = navigatorKey().currentContext();
    if (!context)
        co_return std::nullopt;
    co_return co_await showSignInDialog(context, std::move(request), page);
}

QCoro::Task<std::optional<qsizetype>> askCertificate(QPointer<BrowserViewHandle> page,
                                                     platform::ClientCertificateRequest request) {
    QWidget *context = navigatorKey().currentContext();
    if (!context)
        co_return std::nullopt;
    co_return co_await showClientCertificateDialog(context, std::move(request), page);
}

QCoro::Task<std::optional<qsizetype>> askDisplayShare(QPointer<BrowserViewHandle> page,
                                                      platform::DisplayShareRequest request) {
    QWidget *context = navigatorKey().currentContext();
    if (!context)
        co_return std::nullopt;
    co_return co_await showDisplayShareDialog(context, std::move(request), page);
}

// Answers the window's close guard. A page that is already gone has no say, so the window may
// close; otherwise the page's own answer decides.
QCoro::Task<bool> mayClose(QPointer<BrowserViewHandle> page) {
    if (!page)
        co_return true;
    co_return co_await page->requestClose();
}

} // namespace

void presentPageDialogs(BrowserViewHandle &handle, QWidget *screen) {
    // The callbacks and the close guard hold this weak pointer. It turns null when the handle is
    // destroyed and does not keep it alive.
    const QPointer<BrowserViewHandle> page(&handle);
    handle.setPageDialogCallbacks({
        [page](platform::ScriptDialogRequest request) { return askScriptDialog(page, std::move(request)); },
        [page](platform::AuthenticationRequest request) { return askSignIn(page, std::move(request)); },
        [page](platform::ClientCertificateRequest request) {
            return askCertificate(page, std::move(request));
        },
        [page](platform::DisplayShareRequest request) { return askDisplayShare(page, std::move(request)); },
    });
    // The window is looked up just once, so the screen must already be in it. In a window of
    // another type neither the guard nor the close connection is made.
    if (auto *frame = qobject_cast<platform::ApplicationFrame *>(screen->window())) {
        frame->setCloseGuard([page] { return mayClose(page); });
        // As its close button would: the page is asked once more, as it is for every close.
        QObject::connect(&handle, &BrowserViewHandle::closeRequested, frame, &QWidget::close);
    }
}
