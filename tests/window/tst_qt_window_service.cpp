#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"
#include "window/qt/qt_window_service.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QScreen>
#include <QTest>

namespace {

// The window manager may move a window more than once after a change: wait until it rests.
QRect settledGeometry(const QWidget &window) {
    QRect last = window.geometry();
    for (int quietFor = 0, waited = 0; quietFor < 300 && waited < 5000; waited += 50) {
        QTest::qWait(50);
        quietFor = window.geometry() == last ? quietFor + 50 : 0;
        last = window.geometry();
    }
    return last;
}

// For a failed wait: the window's geometry and state against the ones waited for.
QString describe(const QWidget &window, const QRect &geometry, Qt::WindowStates state) {
    QString text;
    QDebug(&text) << window.geometry() << window.windowState() << "instead of" << geometry << state;
    return text;
}

} // namespace

class TestQtWindowService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readyCompletes();
    void withoutItsWindowChangesNothing();
    void fullScreenAndBackRestoresTheEarlierState_data();
    void fullScreenAndBackRestoresTheEarlierState();
};

void TestQtWindowService::readyCompletes() {
    platform::QtWindowService service;
    runTask(service.ready());
}

void TestQtWindowService::withoutItsWindowChangesNothing() {
    platform::QtWindowService service;
    platform::NavigatorKey key;
    platform::ApplicationFrame other(new platform::Navigator(key, new QWidget));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Before a window is handed over, not even the application frame is its to change.
    runTask(service.setFullScreen(true));
    auto *gone = new QWidget;
    service.setWindow(gone);
    delete gone;
    runTask(service.setFullScreen(true));
    // The state is set at once when it is set at all; the window manager follows later.
    QCOMPARE(other.windowState(), Qt::WindowNoState);
}

void TestQtWindowService::fullScreenAndBackRestoresTheEarlierState_data() {
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

void TestQtWindowService::fullScreenAndBackRestoresTheEarlierState() {
    QFETCH(bool, maximized);
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new platform::Navigator(key, new QWidget));
    if (maximized)
        frame.showMaximized();
    else
        frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_COMPARE(frame.isMaximized(), maximized);
    const QRect before = settledGeometry(frame);
    const QRect screen = frame.screen()->geometry();
    QVERIFY(before != screen);

    platform::QtWindowService service;
    service.setWindow(&frame);
    // Repeated values change nothing more.
    runTask(service.setFullScreen(true));
    runTask(service.setFullScreen(true));
    // The window manager changes the geometry and the state in separate steps: wait for both.
    QTRY_VERIFY2_WITH_TIMEOUT(frame.geometry() == screen && frame.isFullScreen(),
                              qPrintable(describe(frame, screen, Qt::WindowFullScreen)), 10000);

    runTask(service.setFullScreen(false));
    const Qt::WindowStates earlier = maximized ? Qt::WindowMaximized : Qt::WindowNoState;
    QTRY_VERIFY2_WITH_TIMEOUT(frame.geometry() == before && frame.windowState() == earlier,
                              qPrintable(describe(frame, before, earlier)), 10000);
}

QTEST_MAIN(TestQtWindowService)
#include "tst_qt_window_service.moc"
