#include "toolkit/application_frame.h"
#include "toolkit/dialog.h"
#include "toolkit/indeterminate_progress_bar.h"
#include "toolkit/navigator.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using platform::IndeterminateProgressBar;
using platform::Navigator;

namespace {

platform::DialogBuilder plainDialog(QWidget **context = nullptr) {
    return [context](QWidget *dialogContext) {
        if (context)
            *context = dialogContext;
        return platform::AlertDialog{u"Dialog"_s, {u"Over the bar"_s}, {}};
    };
}

} // namespace

class TestIndeterminateProgressBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsAsideWhileARouteCoversIt();
    void sweepsOnTheTopRouteItIsOn();
    void stopsInItsPlaceAndLetsInputThrough();
    void screenReadersHearABusyBarOnlyWhileItRuns();
    void restsWhileTheWindowIsMinimized();
};

// The sweep is a native window, which would stay above a dialog's barrier.
void TestIndeterminateProgressBar::stepsAsideWhileARouteCoversIt() {
    platform::NavigatorKey key;
    auto *home = new QWidget;
    auto *bar = new IndeterminateProgressBar;
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(bar);
    layout->addStretch();
    platform::ApplicationFrame frame(new Navigator(key, home));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(bar->isSweeping());

    auto first = platform::showDialog(home, plainDialog());
    QVERIFY(!bar->isSweeping());
    auto second = platform::showDialog(home, plainDialog());
    key.currentState()->pop();
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());

    bar->hide();
    QVERIFY(!bar->isSweeping());
    auto third = platform::showDialog(home, plainDialog());
    bar->show();
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());
}

void TestIndeterminateProgressBar::sweepsOnTheTopRouteItIsOn() {
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new Navigator(key, new QWidget));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget *dialogContext = nullptr;
    auto dialog = platform::showDialog(key.currentContext(), plainDialog(&dialogContext));
    QVERIFY(dialogContext);
    auto *bar = new IndeterminateProgressBar(dialogContext);
    bar->show();
    QVERIFY(bar->isSweeping());
    auto over = platform::showDialog(key.currentContext(), plainDialog());
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());
}

// Starting and stopping leave the layout alone: a change there repaints the whole window.
void TestIndeterminateProgressBar::stopsInItsPlaceAndLetsInputThrough() {
    platform::NavigatorKey key;
    auto *home = new QWidget;
    auto *bar = new IndeterminateProgressBar;
    // Before it is shown the sweep has no window to go into: it must not open as one of its own.
    bar->setRunning(false);
    bar->setRunning(true);
    QVERIFY(!bar->isSweeping());
    bar->setRunning(false);
    auto *layout = new QVBoxLayout(home);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addStretch();
    platform::ApplicationFrame frame(new Navigator(key, home));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QWindowList windows = QGuiApplication::topLevelWindows();
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWindow *w) { return w->isVisible(); }), 1);

    const QRect place = bar->geometry();
    QVERIFY(!bar->isSweeping());
    QVERIFY(!place.isEmpty());
    QCOMPARE(home->childAt(place.center()), nullptr);
    bar->setRunning(true);
    QVERIFY(bar->isSweeping());
    QCOMPARE(bar->geometry(), place);
    QCOMPARE(home->childAt(place.center()), nullptr);

    // Started under a route, it sweeps once the route is gone.
    bar->setRunning(false);
    auto dialog = platform::showDialog(home, plainDialog());
    bar->setRunning(true);
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());
    QCOMPARE(bar->geometry(), place);
}

void TestIndeterminateProgressBar::screenReadersHearABusyBarOnlyWhileItRuns() {
    QWidget window;
    auto *bar = new IndeterminateProgressBar(&window);
    bar->setAccessibleName(u"Loading"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Name), u"Loading"_s);
    QVERIFY(accessible->state().busy);
    QVERIFY(!accessible->state().invisible);
    bar->setRunning(false);
    QVERIFY(!accessible->state().busy);
    QVERIFY(accessible->state().invisible);
}

// Nobody sees a minimized window: the sweep neither draws nor wakes there, also when work starts or a
// route comes and goes meanwhile, and it sweeps again once the window is back.
void TestIndeterminateProgressBar::restsWhileTheWindowIsMinimized() {
    platform::NavigatorKey key;
    auto *home = new QWidget;
    auto *bar = new IndeterminateProgressBar;
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(bar);
    layout->addStretch();
    platform::ApplicationFrame frame(new Navigator(key, home));
    frame.show();
    // Taken in by the window manager (the focus tells), so that nothing it reports of the first showing
    // comes after the minimizing below.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QVERIFY(bar->isSweeping());

    // Qt tells the window's widgets at once; the window manager's part follows in its own time.
    frame.setWindowState(Qt::WindowMinimized);
    QVERIFY(!bar->isSweeping());
    bar->setRunning(false);
    bar->setRunning(true);
    QVERIFY(!bar->isSweeping());
    auto dialog = platform::showDialog(home, plainDialog());
    key.currentState()->pop();
    QVERIFY(!bar->isSweeping());

    frame.setWindowState(Qt::WindowNoState);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_VERIFY(bar->isSweeping());
}

QTEST_MAIN(TestIndeterminateProgressBar)
#include "tst_indeterminate_progress_bar.moc"
