#pragma once

#include "browser/download.h"
#include "browser/loading_state.h"
#include "browser/permission.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QRgb>
#include <QString>

class QWidget;

namespace platform {

// Controls one instance of the embedded browser. Event sources are signals: a listener gets only
// what is reported after it connected. Settings and loads asked of a released handle complete at
// once and do nothing.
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
    // Ends the browser instance; asked before the start has finished, it takes effect then.
    virtual QCoro::Task<> release() = 0;

    // Called for every permission request of the page from now on.
    virtual void setPermissionCallback(PermissionCallback callback) = 0;

    // The widget that renders the page, owned by the handle; null until started and after release.
    virtual QWidget *view() const = 0;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);
    void loadingStateChanged(platform::LoadingState state);
    // A download of the page was accepted into the download folder, or failed at once; the handle
    // owns it until release.
    void downloadStarted(platform::Download *download);
    // Downloads the page started on its own were refused: `count` since the user's last click.
    void automaticDownloadsRefused(int count);
    // The page shows a file in the engine's own viewer (a PDF) rather than a web page, or no longer.
    void fileViewerShown(bool shown);
};

} // namespace platform
