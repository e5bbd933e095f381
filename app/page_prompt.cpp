/*
 * Gives the page's dialogs their shared parts: an action that closes with a result, closing when
 * the page signals pageGone, and the name a dialog uses for the page.
 */
#include "page_prompt.h"

#include "browser/browser_view_handle.h"
#include "toolkit/close_dialog.h"
#include "toolkit/navigator.h"

#include <QCoreApplication>

namespace {

struct PagePrompt {
    Q_DECLARE_TR_FUNCTIONS(PagePrompt)
};

} // namespace

platform::DialogAction closingWith(const QString &label, QWidget *dialogContext,
                                   std::function<QVariant()> result) {
    // The result is made on pressing, not when the dialog is built, so it can reflect what the
    // user has entered by then.
    return {label, [dialogContext, result = std::move(result)] {
                // The navigator that holds the dialog, which is its top route while it can be pressed.
                if (platform::Navigator *navigator = platform::Navigator::of(dialogContext))
                    navigator->pop(result());
            }};
}

void closeWithPage(QWidget *dialogContext, const QPointer<platform::BrowserViewHandle> &page) {
    if (page)
        platform::closeDialogOn(dialogContext, page.data(), &platform::BrowserViewHandle::pageGone);
}

// Port -1 means the address names none. Host example.com with port 8443 gives "example.com:8443";
// an address without a host, such as about:blank, gives "This page".
QString pageHost(const QUrl &url) {
    if (url.host().isEmpty())
        return PagePrompt::tr("This page");
    return url.port() == -1 ? url.host() : url.host() + u':' + QString::number(url.port());
}
