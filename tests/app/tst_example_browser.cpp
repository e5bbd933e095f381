/*
 * Runs a browser screen on a fake view handle through start-up, failing steps, loading,
 * full-screen changes, notifications and removal, and checks what the screen shows and what it
 * asks of the handle and the window. Each test builds a Screen, whose optional callback sets up
 * the fake handle, and then compares what the fakes recorded: log for calls on the handle,
 * fullScreenCalls for the window. Start-up goes on in the event loop, so tests wait for its
 * effects before they compare. With holdStart or holdRelease set, a step stays pending until the
 * test calls finishStart() or finishRelease(), which fixes the order of events.
 */
#include "fake_desktop_notifications.h"
#include "fake_page_notification.h"
#include "loading_state_listener.h"
#include "screen_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::LoadingState;

class TestExampleBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsInOrderAndShowsTheBrowser();
    void showsPlaceholderWhileStarting();
    void failedStepEndsStartUp_data();
    void failedStepEndsStartUp();
    void otherErrorsReachTheReporter();
    void errorWithoutMessageShowsNull();
    void failureDialogCloses_data();
    void failureDialogCloses();
    void failureDialogWaitsForAFrame();
    void noFailureDialogAfterRemoval();
    void removalDuringStartTouchesNothingFreed();
    void loadingBarFollowsLatestState();
    void loadingStateBeforeTheStackIsNotSeen();
    void fullScreenEventsPassOnUnchanged();
    void removalReleasesAndStopsFollowingFullScreen();
    void permissionCallbackInstalledWhenViewShown();
    void pageNotificationsGoToTheDesktopOrTheWindow_data();
    void pageNotificationsGoToTheDesktopOrTheWindow();
};

void TestExampleBrowser::startsInOrderAndShowsTheBrowser() {
    Screen s;
    QTRY_VERIFY(!s.showsPlaceholder());
    // Start-up makes these four calls in this order. Only the first four log entries are compared,
    // because others, such as the permission callback, are logged as well.
    const QStringList expected{u"start"_s, u"background 00000000"_s, u"policy 1"_s, u"load "_s + startUrl};
    QCOMPARE(s.log.mid(0, expected.size()), expected);
    QVERIFY(s.handle->view()->isVisible());
    QCOMPARE(s.handle->view()->window(), s.window.get());
    // The page fills the screen.
    QTRY_COMPARE(s.handle->view()->size(), s.screen->size());
}

void TestExampleBrowser::showsPlaceholderWhileStarting() {
    Screen s([](FakeBrowserViewHandle &h) { h.holdStart = true; });
    QVERIFY(s.showsPlaceholder());
    QCOMPARE(s.placeholder()->text(), u"Not Initialized"_s);
    QCOMPARE(s.placeholder()->font().pixelSize(), 24);
    QCOMPARE(s.placeholder()->font().weight(), QFont::Black);
    // Once the queued events have run, a placeholder that is still there is waiting for the
    // pending start, not for an event loop that has yet to turn.
    QVERIFY(passQueuedEvents());
    QVERIFY(s.showsPlaceholder());
    s.handle->finishStart();
    QTRY_VERIFY(!s.showsPlaceholder());
}

void TestExampleBrowser::failedStepEndsStartUp_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("calls");
    // Once the handle has started, the window follows the page's full screen.
    QTest::addColumn<bool>("followsFullScreen");
    const QString load = u"load "_s + startUrl;
    // A row lists the calls up to and including the one that fails. With "policy", start,
    // background and policy are logged and load is never asked for.
    QTest::newRow("start") << u"start"_s << QStringList{u"start"_s} << false;
    QTest::newRow("background") << u"background"_s << QStringList{u"start"_s, u"background 00000000"_s}
                                << true;
    QTest::newRow("policy") << u"policy"_s << QStringList{u"start"_s, u"background 00000000"_s, u"policy 1"_s}
                            << true;
    QTest::newRow("load") << u"load"_s
                          << QStringList{u"start"_s, u"background 00000000"_s, u"policy 1"_s, load} << true;
}

void TestExampleBrowser::failedStepEndsStartUp() {
    QFETCH(QString, step);
    QFETCH(QStringList, calls);
    QFETCH(bool, followsFullScreen);
    CollectedErrors errors;
    // The held release keeps the handle alive after remove(), so that it can still report full
    // screen further down.
    Screen s([step](FakeBrowserViewHandle &h) {
        h.failingStep = step;
        h.holdRelease = true;
    });
    QVERIFY(passQueuedEvents());
    QCOMPARE(s.log, calls);
    // The placeholder stays even when the handle did start.
    QVERIFY(s.showsPlaceholder());
    QTRY_VERIFY(s.dialog());
    // The texts are built from the step's name: for "load" they are "Code: failed-load" and
    // "Message: The load step failed.". The button is the entry in brackets.
    QCOMPARE(s.dialogTexts(), (QStringList{u"Error"_s, u"Code: failed-"_s + step,
                                           u"Message: The "_s + step + u" step failed."_s, u"[Continue]"_s}));
    QVERIFY(s.showsPlaceholder());
    s.handle->emitFullScreen(true);
    // Start-up has failed by now, yet full screen is followed if the start itself succeeded: the
    // "background" row records one true, the "start" row records nothing.
    const QList<bool> followed = followsFullScreen ? QList<bool>{true} : QList<bool>{};
    QCOMPARE(s.windowService->fullScreenCalls, followed);
    // The start-up calls are dropped, so the comparison after removal shows that release is asked
    // for exactly once and nothing else with it.
    s.log.clear();
    s.remove();
    QCOMPARE(s.log, QStringList{u"release"_s});
    // The handle lives on until its release has taken effect, and nothing it reports is followed.
    QVERIFY(s.handle);
    s.handle->emitFullScreen(false);
    QCOMPARE(s.windowService->fullScreenCalls, followed);
    s.handle->finishRelease();
    QTRY_VERIFY(!s.handle);
}

void TestExampleBrowser::otherErrorsReachTheReporter() {
    CollectedErrors errors;
    Screen s([](FakeBrowserViewHandle &h) {
        h.failingStep = u"policy"_s;
        h.failWithOtherError = true;
    });
    // An error of another type ends start-up just as early, but its message goes to the error
    // reporter and not into a dialog.
    QTRY_COMPARE(errors.messages, QStringList{u"not a platform error"_s});
    QVERIFY(!s.log.contains(u"load "_s + startUrl));
    QVERIFY(s.showsPlaceholder());
    // A failure dialog would be up once the next frame is drawn.
    QVERIFY(passNextFrame(s.window.get()));
    QVERIFY(!s.dialog());
}

void TestExampleBrowser::errorWithoutMessageShowsNull() {
    Screen s([](FakeBrowserViewHandle &h) {
        h.failingStep = u"start"_s;
        h.failWithoutMessage = true;
    });
    QTRY_VERIFY(s.dialog());
    // A missing message is written out as the word null; the line is not left out.
    QCOMPARE(s.dialogTexts(),
             (QStringList{u"Error"_s, u"Code: failed-start"_s, u"Message: null"_s, u"[Continue]"_s}));
}

void TestExampleBrowser::failureDialogCloses_data() {
    QTest::addColumn<bool>("byBarrier");
    QTest::newRow("Continue") << false;
    QTest::newRow("barrier") << true;
}

void TestExampleBrowser::failureDialogCloses() {
    QFETCH(bool, byBarrier);
    Screen s([](FakeBrowserViewHandle &h) { h.failingStep = u"load"_s; });
    QTRY_VERIFY(s.dialog());
    // The barrier is the dialog's parent widget and gets the click 5 pixels in from its corner;
    // the other row presses the button.
    if (byBarrier)
        QTest::mouseClick(s.dialog()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        s.press(u"Continue"_s);
    QTRY_VERIFY(!s.dialog());
    // Closing has to take the dialog's route off the navigator as well. The placeholder stays,
    // because dismissing the error does not start the page again.
    QCOMPARE(s.window->navigator()->routes().size(), 0);
    QVERIFY(s.showsPlaceholder());
}

void TestExampleBrowser::failureDialogWaitsForAFrame() {
    Screen s([](FakeBrowserViewHandle &h) {
        h.holdStart = true;
        h.failingStep = u"start"_s;
    });
    QTRY_VERIFY(s.showsPlaceholder());
    // Nothing is drawn while the window is hidden, so the dialog waits.
    s.window->hide();
    s.handle->finishStart();
    QVERIFY(passQueuedEvents());
    QVERIFY(!s.dialog());
    s.window->show();
    QTRY_VERIFY(s.dialog());
}

void TestExampleBrowser::noFailureDialogAfterRemoval() {
    Screen s([](FakeBrowserViewHandle &h) {
        h.holdStart = true;
        h.failingStep = u"start"_s;
    });
    QTRY_VERIFY(s.showsPlaceholder());
    // The start fails here, but the screen is removed before another frame is drawn, and that
    // frame is what the dialog waits for. Passing one more frame gives a dialog left behind its
    // chance to appear.
    s.handle->finishStart();
    s.remove();
    QVERIFY(passNextFrame(s.window.get()));
    QVERIFY(!s.dialog());
}

void TestExampleBrowser::removalDuringStartTouchesNothingFreed() {
    Screen s([](FakeBrowserViewHandle &h) { h.holdStart = true; });
    // This guard turns null when the handle is destroyed and does not keep it alive, so it shows
    // how long the handle outlives the removed screen.
    QPointer<FakeBrowserViewHandle> handle = s.handle;
    s.remove();
    // Release is asked for at once, although the start is still pending.
    QCOMPARE(s.log, (QStringList{u"start"_s, u"release"_s}));
    // The routine holds the handle and goes on with the steps the handle then ignores.
    QVERIFY(handle);
    handle->finishStart();
    // The handle goes only when the start-up routine has ended, so the log is complete once the
    // guard is null.
    QTRY_VERIFY(!handle);
    QCOMPARE(s.log, (QStringList{u"start"_s, u"release"_s, u"background 00000000"_s, u"policy 1"_s,
                                 u"load "_s + startUrl}));
}

void TestExampleBrowser::loadingBarFollowsLatestState() {
    Screen s;
    QTRY_VERIFY(s.listener());
    LoadingStateListener *listener = s.listener();
    QVERIFY(!listener->showsLoadingBar());
    const QList<std::pair<LoadingState, bool>> steps{{LoadingState::Loading, true},
                                                     {LoadingState::NavigationCompleted, false},
                                                     {LoadingState::Loading, true},
                                                     {LoadingState::None, false}};
    for (const auto &[state, shown] : steps) {
        s.handle->emitLoading(state);
        // No waiting here: the bar must change while the signal is being delivered. Only its
        // geometry is waited for, since layout may come later. The second Loading shows that the
        // bar comes back after a finished navigation.
        QCOMPARE(listener->showsLoadingBar(), shown);
        if (shown) {
            // Across the page's full width, along its top edge.
            QTRY_COMPARE(listener->geometry().topLeft(), QPoint(0, 0));
            QTRY_COMPARE(listener->width(), s.screen->width());
            QTRY_VERIFY(listener->height() > 0 && listener->height() < 10);
        }
    }
}

void TestExampleBrowser::loadingStateBeforeTheStackIsNotSeen() {
    Screen s([](FakeBrowserViewHandle &h) { h.holdStart = true; });
    // No events run between this call and the first report, so the listener does not exist yet.
    // That report is neither kept nor replayed; the same state sent again later does show the bar.
    s.handle->finishStart();
    // Reported before the rebuild that makes the view stack.
    s.handle->emitLoading(LoadingState::Loading);
    QTRY_VERIFY(s.listener());
    QVERIFY(!s.listener()->showsLoadingBar());
    s.handle->emitLoading(LoadingState::Loading);
    QVERIFY(s.listener()->showsLoadingBar());
}

void TestExampleBrowser::fullScreenEventsPassOnUnchanged() {
    Screen s;
    QTRY_VERIFY(!s.showsPlaceholder());
    // The second true repeats the first and must still reach the window, so three events give
    // three calls.
    s.handle->emitFullScreen(true);
    s.handle->emitFullScreen(true);
    s.handle->emitFullScreen(false);
    QCOMPARE(s.windowService->fullScreenCalls, (QList<bool>{true, true, false}));
}

void TestExampleBrowser::removalReleasesAndStopsFollowingFullScreen() {
    Screen s([](FakeBrowserViewHandle &h) { h.holdRelease = true; });
    QTRY_VERIFY(!s.showsPlaceholder());
    s.log.clear();
    s.remove();
    QCOMPARE(s.log, QStringList{u"release"_s});
    // The page still reports until the release has taken effect: the window no longer follows it.
    QVERIFY(s.handle);
    s.handle->emitFullScreen(true);
    s.handle->emitFullScreen(false);
    QCOMPARE(s.windowService->fullScreenCalls, QList<bool>{});
    // Then the handle is gone.
    s.handle->finishRelease();
    QTRY_VERIFY(!s.handle);
}

void TestExampleBrowser::permissionCallbackInstalledWhenViewShown() {
    Screen s([](FakeBrowserViewHandle &h) { h.holdStart = true; });
    QVERIFY(!s.log.contains(u"permission callback"_s));
    s.handle->finishStart();
    QTRY_VERIFY(s.handle->permissionCallback);
    // The callback is installed exactly once, and only after the start has finished.
    QCOMPARE(s.log.count(u"permission callback"_s), 1);
}

void TestExampleBrowser::pageNotificationsGoToTheDesktopOrTheWindow_data() {
    QTest::addColumn<bool>("withDesktop");
    QTest::newRow("desktop notifications") << true;
    QTest::newRow("none") << false;
}

void TestExampleBrowser::pageNotificationsGoToTheDesktopOrTheWindow() {
    QFETCH(bool, withDesktop);
    const auto desktop = std::make_shared<FakeDesktopNotifications>();
    // The fake desktop exists in both rows but is handed over in only one, so an empty shown list
    // in the other proves that nothing reached it.
    Screen s({}, withDesktop ? desktop : nullptr);
    QTRY_VERIFY(s.handle && s.handle->notificationCallback);
    s.handle->notificationCallback(std::make_unique<FakePageNotification>(u"Meeting"_s));
    QCOMPARE(desktop->shown.size(), withDesktop ? 1 : 0);
    // The notification appears in exactly one place: the banner exists only if there is no desktop
    // service. Attention is asked for either way.
    QCOMPARE(s.window->findChild<QWidget *>(u"notificationBanner"_s) != nullptr, !withDesktop);
    QCOMPARE(s.windowService->attentionRequests, 1);
}

QTEST_MAIN(TestExampleBrowser)
#include "tst_example_browser.moc"
