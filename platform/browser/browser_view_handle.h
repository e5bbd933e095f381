#pragma once

#include "browser/loading_state.h"
#include "browser/page_dialogs.h"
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
    // 0: pop-ups open as windows of the application; 1: they are kept out of it;
    // 2: they load in this view. Any other code throws PlatformError.
    virtual QCoro::Task<> setPopupWindowPolicy(int code) = 0;
    virtual QCoro::Task<> loadUrl(QString address) = 0;
    virtual bool isInitialized() const = 0;
    // Ends the browser instance; asked before the start has finished, it takes effect then.
    virtual QCoro::Task<> release() = 0;

    // Called for every permission request of the page from now on.
    virtual void setPermissionCallback(PermissionCallback callback) = 0;
    // Called for the page's own dialogs, sign-in requests and certificate choices from now on.
    virtual void setPageDialogCallbacks(PageDialogCallbacks callbacks) = 0;

    // Runs the page's beforeunload handler: true when the page may be closed (it did not ask, the
    // user chose to leave, or it gave no answer in time), false when the user chose to stay.
    virtual QCoro::Task<bool> requestClose() = 0;

    // The widget that renders the page, owned by the handle; null until started and after release.
    virtual QWidget *view() const = 0;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);
    void loadingStateChanged(platform::LoadingState state);
    // The page that asked for the prompts and dialogs now open went away (it started loading another
    // document, or its renderer ended): whatever was shown for it closes without an answer.
    void pageDialogsDismissed();
};

} // namespace platform
