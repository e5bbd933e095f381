/*
 * Drives a platform window service against real top-level windows and compares what each window
 * reports with what was asked. Most tests hand the service an application frame through setWindow,
 * show it, change it from the service's side or the window's own, and then read state and geometry
 * back. The window manager answers asynchronously, so checks that depend on it retry or first wait
 * for the geometry to rest, while asynchronous service calls go through runTask. Widget calls that
 * take effect at once are checked directly.
 */
#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"
#include "window/qt/qt_window_service.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QQuickWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Stands at global scope because the macro specializes a Qt template; the placement column of the
// data table below stores its values by meta-type.
Q_DECLARE_METATYPE(platform::WindowPlacement)

namespace {

// The window manager may move a window more than once after a change: wait until it rests.
QRect settledGeometry(const QWidget &window) {
    QRect last = window.geometry();
    // Polls every 50 ms and returns after six equal readings in a row. If the last change is seen
    // at 200 ms, quietFor drops to 0 there and reaches 300 at about 500 ms. A window that never
    // rests ends the loop after 100 polls, and its latest geometry is returned.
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
    // The temporary QDebug is destroyed at the end of this statement, so everything streamed has
    // reached the string before it is returned.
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
    void placementPutsTheWindowOnAScreen_data();
    void placementPutsTheWindowOnAScreen();
    void placementFollowsTheWindow();
    void bringToFrontUnminimizes();
    void bringToFrontActivatesAWindowJustHidden();
    void keepsItsNativeWindowWhenAnEngineViewJoins();
};

// No window is handed over first, so completion must not depend on having one.
void TestQtWindowService::readyCompletes() {
    platform::QtWindowService service;
    runTask(service.ready());
}

void TestQtWindowService::withoutItsWindowChangesNothing() {
    platform::QtWindowService service;
    platform::NavigatorKey key;
    // A visible frame the service is never given: it would show the change if the service went
    // looking for a window by itself.
    platform::ApplicationFrame other(new platform::Navigator(key, new QWidget));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Before a window is handed over, not even the application frame is its to change.
    runTask(service.setFullScreen(true));
    auto *gone = new QWidget;
    service.setWindow(gone);
    // Deleted behind the service's back: the next call must cope with a window that has died since
    // setWindow.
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
    // Taken only once the window rests, because the last wait compares against exactly this
    // rectangle.
    const QRect before = settledGeometry(frame);
    const QRect screen = frame.screen()->geometry();
    // If the two were equal, the geometry half of both waits below would hold without anything
    // having changed.
    QVERIFY(before != screen);

    platform::QtWindowService service;
    service.setWindow(&frame);
    // Repeated values change nothing more.
    runTask(service.setFullScreen(true));
    // Were the earlier state noted afresh on this second call, it would be full screen itself, and
    // leaving would have nothing else to return to.
    runTask(service.setFullScreen(true));
    // The window manager changes the geometry and the state in separate steps: wait for both.
    QTRY_VERIFY2_WITH_TIMEOUT(frame.geometry() == screen && frame.isFullScreen(),
                              qPrintable(describe(frame, screen, Qt::WindowFullScreen)), 10000);

    runTask(service.setFullScreen(false));
    const Qt::WindowStates earlier = maximized ? Qt::WindowMaximized : Qt::WindowNoState;
    // The whole state is compared, not just isMaximized(), so a full screen flag left beside the
    // maximized one fails too.
    QTRY_VERIFY2_WITH_TIMEOUT(frame.geometry() == before && frame.windowState() == earlier,
                              qPrintable(describe(frame, before, earlier)), 10000);
}

void TestQtWindowService::placementPutsTheWindowOnAScreen_data() {
    QTest::addColumn<platform::WindowPlacement>("placement");
    QTest::addColumn<QString>("where");
    QTest::newRow("where it was") << platform::WindowPlacement{{120, 90}, {700, 500}, false}
                                  << u"as placed"_s;
    QTest::newRow("maximized") << platform::WindowPlacement{{120, 90}, {700, 500}, true} << u"maximized"_s;
    // Counts on no screen reaching as far as (5000, 3000).
    QTest::newRow("on a screen that is gone")
        << platform::WindowPlacement{{5000, 3000}, {700, 500}, false} << u"centred"_s;
    QTest::newRow("larger than the screen")
        << platform::WindowPlacement{{0, 0}, {4000, 3000}, false} << u"within the screen"_s;
}

void TestQtWindowService::placementPutsTheWindowOnAScreen() {
    QFETCH(platform::WindowPlacement, placement);
    QFETCH(QString, where);
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new platform::Navigator(key, new QWidget));
    platform::QtWindowService service;
    service.setWindow(&frame);
    // Set before the first showing, so the window has to open in its place.
    service.setPlacement(placement);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRect available = frame.screen()->availableGeometry();
    if (where == u"maximized"_s) {
        QTRY_VERIFY(frame.isMaximized());
        // Unmaximized, it goes where it was.
        frame.showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(frame.size(), placement.size, 10000);
        QTRY_COMPARE(frame.pos(), placement.position);
        return;
    }
    settledGeometry(frame);
    if (where == u"as placed"_s) {
        // For a window pos() includes the decoration and size() leaves it out, so a placement
        // pairs the outer corner with the inner size.
        QCOMPARE(frame.pos(), placement.position);
        QCOMPARE(frame.size(), placement.size);
    } else if (where == u"centred"_s) {
        QCOMPARE(frame.size(), placement.size);
        QVERIFY(available.contains(frame.frameGeometry().center()));
        // Only the horizontal centre is held closely: with an available area 1920 wide from x = 0
        // the centre is 959, and 940 to 978 pass. Vertically it is enough that the frame's centre
        // is on the screen.
        QVERIFY(qAbs(frame.geometry().center().x() - available.center().x()) < 20);
    } else {
        QVERIFY(frame.size().width() <= available.width());
        QVERIFY(frame.size().height() <= available.height());
        QVERIFY(available.contains(frame.pos()));
    }
    QCOMPARE(service.placement()->maximized, false);
}

void TestQtWindowService::placementFollowsTheWindow() {
    platform::NavigatorKey key;
    // On the heap, so that it can be destroyed while the service lives on.
    auto frame = std::make_unique<platform::ApplicationFrame>(new platform::Navigator(key, new QWidget));
    platform::QtWindowService service;
    QVERIFY(!service.placement());
    service.setWindow(frame.get());
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    frame->move(150, 100);
    frame->resize(800, 560);
    const platform::WindowPlacement normal{{150, 100}, {800, 560}, false};
    QTRY_COMPARE_WITH_TIMEOUT(service.placement(), std::optional(normal), 10000);
    // Lets late moves from the normal state pass before maximizing, so they can't be mixed up with
    // its geometry.
    settledGeometry(*frame);

    // Maximized and full screen are states over the normal place.
    frame->showMaximized();
    QTRY_VERIFY(frame->isMaximized());
    settledGeometry(*frame);
    // The frame now has its maximized geometry, yet the placement still holds (150, 100) and 800
    // by 560; only the flag has changed.
    QCOMPARE(service.placement(),
             std::optional(platform::WindowPlacement{normal.position, normal.size, true}));
    runTask(service.setFullScreen(true));
    QTRY_VERIFY(frame->isFullScreen());
    QVERIFY(service.isFullScreen());
    settledGeometry(*frame);
    // Full screen leaves the maximized flag set, since that is the state beneath it.
    QCOMPARE(service.placement(),
             std::optional(platform::WindowPlacement{normal.position, normal.size, true}));
    // It is kept for saving once the window is gone.
    frame.reset();
    QCOMPARE(service.placement(),
             std::optional(platform::WindowPlacement{normal.position, normal.size, true}));
}

void TestQtWindowService::bringToFrontUnminimizes() {
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new platform::Navigator(key, new QWidget));
    platform::QtWindowService service;
    service.setWindow(&frame);
    service.setTitle(u"Inbox (3)"_s);
    // Maximized before it is minimized, so that coming back through a plain showNormal() would be
    // noticed at the end.
    frame.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), u"Inbox (3)"_s);
    frame.showMinimized();
    QTRY_VERIFY(frame.isMinimized());
    service.bringToFront();
    QTRY_VERIFY(!frame.isMinimized());
    QTRY_VERIFY(frame.isActiveWindow());
    QVERIFY(frame.isMaximized());
}

void TestQtWindowService::bringToFrontActivatesAWindowJustHidden() {
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new platform::Navigator(key, new QWidget));
    platform::QtWindowService service;
    service.setWindow(&frame);
    frame.show();
    // Waits for activation, not just exposure: only a window that has the focus can lose it by
    // being hidden.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Back before the desktop has told the focus went: a click on the tray icon and one more.
    service.hide();
    service.bringToFront();
    QTRY_VERIFY(frame.isVisible());
    QTRY_VERIFY(frame.isActiveWindow());
}

void TestQtWindowService::keepsItsNativeWindowWhenAnEngineViewJoins() {
    platform::NavigatorKey key;
    auto *screen = new QWidget;
    platform::ApplicationFrame frame(new platform::Navigator(key, screen));
    platform::QtWindowService service;
    service.setWindow(&frame);
    frame.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_VERIFY(frame.isMaximized());
    // A native window that is destroyed and created again normally gets another id, which is how a
    // replacement would show.
    const WId native = frame.winId();

    // As the engine's view does once it has started: a Qt Quick widget drawn into a texture.
    auto *view = new QQuickWidget;
    screen->setLayout(new QVBoxLayout);
    screen->layout()->addWidget(view);
    view->show();
    // A fixed wait, because the test expects nothing to happen and so has no condition to wait
    // for; it gives the view time to be set up and drawn.
    QTest::qWait(200);
    QCOMPARE(frame.winId(), native);
    QVERIFY(frame.isMaximized());
}

QTEST_MAIN(TestQtWindowService)
#include "tst_qt_window_service.moc"
