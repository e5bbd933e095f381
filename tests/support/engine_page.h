#pragma once

#include "browser/browser_view.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>
#include <memory>

// Evaluates a script in the page and waits for its value. The answer may come after the wait gave
// up, even from the page's destructor: it lands in state of its own.
inline QVariant evaluate(QWebEnginePage *page, const QString &script, int timeoutMs = 10000,
                         quint32 world = QWebEngineScript::MainWorld) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, world, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, timeoutMs))
        qWarning("script did not finish: %s", qPrintable(script));
    return answer->value;
}

// Waits until the page has drawn a frame: the engine drops input that comes before its first one.
// The second animation frame comes after the first was drawn.
inline bool waitForFrame(QWebEnginePage *page) {
    using namespace Qt::StringLiterals;
    evaluate(
        page,
        u"window.framed = false; requestAnimationFrame(() => requestAnimationFrame(() => { window.framed = true; }))"_s,
        10000, QWebEngineScript::ApplicationWorld);
    return QTest::qWaitFor(
        [&] {
            return evaluate(page, u"window.framed"_s, 10000, QWebEngineScript::ApplicationWorld).toBool();
        },
        10000);
}

// The centre of the element with this id, in the view's coordinates.
inline QPoint centreOf(QWebEnginePage *page, const QString &id) {
    using namespace Qt::StringLiterals;
    const QVariantList box =
        evaluate(page, u"(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                       u" return [r.x + r.width / 2, r.y + r.height / 2]; })()"_s.arg(id))
            .toList();
    return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
}

// The widget of a view that takes the page's input.
inline QWidget *inputOf(QWidget *view) {
    return view->focusProxy() ? view->focusProxy() : view;
}

// A started handle shown in an application frame, as the application shows it; pages at the origin
// of `serviceAddress` may report an unread count.
struct ShownHandle {
    explicit ShownHandle(QUrl serviceAddress = {}, std::shared_ptr<platform::Settings> settings = nullptr)
        : handle(std::move(serviceAddress), std::move(settings)) {}

    platform::NavigatorKey key;
    platform::QtBrowserViewHandle handle;
    platform::ApplicationFrame *frame = nullptr;

    // `around` puts what the window shows beside the page around its view.
    void show(std::function<QWidget *(platform::BrowserViewHandle &, QWidget *)> around = {}) {
        runTask(handle.start());
        QWidget *view = new platform::BrowserView(handle, {});
        if (around)
            view = around(handle, view);
        frame = new platform::ApplicationFrame(new platform::Navigator(key, view));
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }
    ~ShownHandle() { delete frame; }

    bool load(const QUrl &url) {
        QSignalSpy finished(handle.page(), &QWebEnginePage::loadFinished);
        runTask(handle.loadUrl(url.toString()));
        return finished.wait(20000) && finished.first().first().toBool() && waitForFrame(handle.page());
    }
    QWidget *input() const { return inputOf(handle.view()); }
};
