#pragma once

#include "browser/context_menu_request.h"
#include "browser/download.h"
#include "browser/find_result.h"
#include "browser/load_result.h"
#include "browser/loading_state.h"
#include "browser/page_action.h"
#include "browser/page_dialogs.h"
#include "browser/page_notification.h"
#include "browser/permission.h"
#include "browser/renderer_end.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QUrl>
#include <memory>

class QPrinter;
class QWidget;

namespace platform {

// Controls one instance of the embedded browser. Event sources are signals: a listener gets only
// what is reported after it connected. Settings and loads asked of a released handle complete at
// once and do nothing.
//
// One owner holds it, in a std::unique_ptr, and hands it on to its release, which deletes it once
// the release has taken effect. Everything else holds it without owning it: by reference where it
// cannot outlive the owner, by QPointer where it may go on after the owner is gone (routines,
// dialogs on the navigator), looking at the pointer again after every wait.
class BrowserViewHandle : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes the browser instance; throws PlatformError when it cannot be made.
    virtual QCoro::Task<> start() = 0;
    // A 32-bit ARGB value.
    virtual QCoro::Task<> setBackgroundColor(QRgb color) = 0;
    // 0: pop-ups open as windows of the application; 1: a sign-in pop-up the user's click opens is
    // a window of the application, links for a new window go to the system browser, the rest is
    // refused; 2: they load in this view. Any other code throws PlatformError.
    virtual QCoro::Task<> setPopupWindowPolicy(int code) = 0;
    virtual QCoro::Task<> loadUrl(QString address) = 0;
    // The page before in the page's history, as a browser's Back button.
    virtual QCoro::Task<> goBack() = 0;
    virtual bool isInitialized() const = 0;
    // Loads the current address again in every state: a page, the engine's error page, after the
    // renderer ended, and while the page does not answer (then in a new renderer; the session stays).
    virtual void reload() = 0;
    // The same, with nothing taken from the cache.
    virtual void reloadBypassingCache() = 0;
    // Ends the browser instance; asked before the start has finished, it takes effect then. It
    // completes once it has taken effect.
    virtual QCoro::Task<> release() = 0;

    // Called for every permission request of the page from now on.
    virtual void setPermissionCallback(PermissionCallback callback) = 0;
    // Called for the page's own dialogs, sign-in requests and certificate choices from now on.
    virtual void setPageDialogCallbacks(PageDialogCallbacks callbacks) = 0;
    // Called for every notification the browser's pages show from now on (the user allowed them).
    virtual void setNotificationCallback(NotificationCallback callback) = 0;

    // Runs the page's beforeunload handler: true when the page may be closed (it did not ask, the
    // user chose to leave, or it gave no answer in time), false when the user chose to stay.
    virtual QCoro::Task<bool> requestClose() = 0;

    // The widget that renders the page, owned by the handle; null until started and after release.
    virtual QWidget *view() const = 0;

    // The page's own commands; one that does not apply now does nothing.
    virtual void trigger(PageAction action) = 0;
    // Replaces the misspelled word that the latest context menu was opened on.
    virtual void replaceMisspelledWord(QString replacement) = 0;

    // The address of the page shown, empty before the first load.
    virtual QUrl url() const = 0;
    // 1 is the page's own size.
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;

    // Highlights every match of `text` in the page and selects the next one in `direction`; the
    // outcome arrives as findFinished. An empty text clears the highlight.
    virtual void findText(QString text, FindDirection direction) = 0;

    // Prints the page on `printer`, kept until printing has ended; printFinished tells how it went.
    virtual void print(std::shared_ptr<QPrinter> printer) = 0;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);
    // The page closed its window itself (window.close(), where the engine lets a page do that).
    void closeRequested();
    void loadingStateChanged(platform::LoadingState state);
    // Empty while the page has no title of its own.
    void titleChanged(QString title);
    void urlChanged(QUrl url);
    void findFinished(platform::FindResult result);
    // The page asked to be printed (window.print()).
    void printRequested();
    void printFinished(bool success);
    void contextMenuRequested(platform::ContextMenuRequest request);
    // Ctrl and the mouse wheel over the page: steps of zoom, positive to zoom in.
    void zoomRequested(int steps);
    // A download of the page was accepted into the download folder, or failed at once; the handle
    // owns it until release.
    void downloadStarted(platform::Download *download);
    // Downloads the page started on its own were refused: `count` since the user's last click.
    void automaticDownloadsRefused(int count);
    // The page shows a file in the engine's own viewer (a PDF) rather than a web page, or no longer.
    void fileViewerShown(bool shown);
    // A load of the main page ended, well or not.
    void loadFinished(platform::LoadResult result);
    // The page's renderer ended without being asked to (crash, kill, out of memory): the page is
    // blank until it is reloaded.
    void rendererEnded(platform::RendererEnd end);
    // The page stopped answering a trivial question within a few seconds while it was shown, or
    // answers again; a new page or renderer starts out answering.
    void responsivenessChanged(bool responsive);
    // The system says the network is back after it was gone (only where it can tell).
    void networkReturned();
    // The number of unread things the service's page reports: what it gave navigator.setAppBadge()
    // (without a number: 1) or navigator.clearAppBadge() (0), or while it has called neither, the
    // count its title starts with ("(3) Inbox"; none: 0). Only pages of the service's own origin set
    // it; it starts at 0.
    void unreadCountChanged(int count);
    // The page that asked for anything still unanswered is gone (it started loading another
    // document, its renderer ended or was replaced): prompts and dialogs shown for it close on this.
    void pageGone();
};

} // namespace platform
