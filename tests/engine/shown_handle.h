/*
 * Puts a browser view handle on the screen without the rest of the application. show() starts the
 * handle, wraps its view in a navigator and a frame, and waits until the window is exposed; load()
 * and input() are for use after that.
 */
#pragma once

#include "browser/browser_view.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "page_script.h"
#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

// A started handle shown in an application frame, as the application shows it.
struct ShownHandle {
    platform::NavigatorKey key;
    platform::QtBrowserViewHandle handle;
    // Null until show(). Deleted in the destructor's body, so the widgets go before the handle and
    // the key they were given.
    platform::ApplicationFrame *frame = nullptr;

    void show() {
        runTask(handle.start());
        auto *view = new platform::BrowserView(handle, {});
        frame = new platform::ApplicationFrame(new platform::Navigator(key, view));
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }
    ~ShownHandle() { delete frame; }

    bool load(const QUrl &url) {
        // Listens before the load starts, so that a quick finish is not missed.
        QSignalSpy finished(handle.page(), &QWebEnginePage::loadFinished);
        runTask(handle.loadUrl(url.toString()));
        return finished.wait(20000) && finished.first().first().toBool();
    }
    // The view passes its focus to an inner widget, and that is the one that takes keys and
    // clicks.
    QWidget *input() const { return handle.view()->focusProxy(); }
};
