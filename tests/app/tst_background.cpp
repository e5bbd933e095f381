// Running in the background on fakes: what closing does with and without a tray, the tray's click
// and menu, and the start with the session.
#include "app_main.h"
#include "background_choices.h"
#include "close_to_tray.h"
#include "fake_tray_icon.h"
#include "screen_fixture.h"
#include "start_mode.h"
#include "tray_menu.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The fake joins title and text with a colon, so the first "Service Window" is the message's
// title.
const QString stillRunning = u"Service Window: Service Window is still running. Quit it from here."_s;

// A frame whose close guard stands for the page's beforeunload, with the tray's menu and closing,
// as the root makes them.
struct TrayFrame {
    QStringList log;
    QTemporaryDir settingsDir;
    std::shared_ptr<platform::Settings> settings;
    std::shared_ptr<FakeTrayIcon> tray = std::make_shared<FakeTrayIcon>();
    std::shared_ptr<FakeSignInStart> signInStart = std::make_shared<FakeSignInStart>();
    std::shared_ptr<FakeWindowService> windowService = std::make_shared<FakeWindowService>(log);
    platform::NavigatorKey key;
    std::unique_ptr<platform::ApplicationFrame> frame;

    // The text becomes the settings file before the first run reads it. With no text the file is
    // not even created, which is how a test gets the defaults.
    explicit TrayFrame(const QByteArray &settingsText = {}) {
        QFile file(settingsDir.filePath(u"settings.ini"_s));
        if (!settingsText.isEmpty() && (!file.open(QIODevice::WriteOnly) || file.write(settingsText) < 0))
            qFatal("cannot write the settings");
        // Closing flushes the text to disk, so the settings opened next find it complete.
        file.close();
        settings = std::make_shared<platform::Settings>(file.fileName());
        start();
    }

    // A run of the application on the settings there are.
    void start() {
        frame = std::make_unique<platform::ApplicationFrame>(new platform::Navigator(key, new QWidget));
        frame->setCloseGuard([this]() -> QCoro::Task<bool> {
            // Tells a real close from a hiding: the guard is asked when the frame is to close for
            // good, and a window that goes to the tray leaves no entry.
            log << u"page asked"_s;
            co_return true;
        });
        closeToTray(*frame, tray, settings);
        // Owned by the frame, so the menu goes when the frame does. The quit callback looks up
        // frame when it runs, which is the current run's.
        new TrayMenu({tray, windowService, settings, signInStart, [this] { frame->quit(); }}, frame.get());
        frame->show();
        // A restart begins with the icon gone, so this wait is for the new run's menu and not for
        // one left from before.
        QTRY_VERIFY(tray->shown);
    }
    // A later run, on the settings this one saved.
    void restart() {
        // Ends the old run before its settings are read again. The tray, the sign-in start, the
        // window service and the log stay, so what they recorded adds up over the runs.
        frame.reset();
        settings = std::make_shared<platform::Settings>(settings->filePath());
        start();
    }
    bool closedForGood() {
        // Both are needed: a window hidden to the tray is invisible too, and the page may have
        // been asked while the window still shows. The log is not cleared between runs, so an
        // entry from an earlier one would count.
        return QTest::qWaitFor([this] { return !frame->isVisible() && log.contains(u"page asked"_s); });
    }
};

} // namespace

class TestBackground : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingWithATrayHides_data();
    void closingWithATrayHides();
    void closingWithoutATrayQuits_data();
    void closingWithoutATrayQuits();
    void theFirstHidingIsToldOnce();
    void quitAsksThePageAlsoWhileHidden();
    void questionOfAHiddenWindowShowsIt();
    void quitBeforeThePageStartedQuits();
    void menuShowsTheChoices_data();
    void menuShowsTheChoices();
    void clickShowsOrHidesTheWindow();
    void menuShowsTheWindow();
    void keepRunningTurnedOffQuitsOnClose();
    void startAtSignInFollowsTheMenu();
    void startAtSignInThatFailsStaysOff();
    void backgroundIsTheOneArgument_data();
    void backgroundIsTheOneArgument();
    void backgroundStartWaitsInTheTray_data();
    void backgroundStartWaitsInTheTray();
    void iconLeavesTheTrayWithTheWindow();
};

void TestBackground::closingWithATrayHides_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("on by default") << QByteArray();
    QTest::newRow("turned on") << QByteArray("[background]\nkeepRunningWhenClosed=true\n");
    QTest::newRow("a damaged value is the default")
        << QByteArray("[background]\nkeepRunningWhenClosed=maybe\n");
    // The length is given because the text holds a zero byte: without it the array would end after
    // the 11 characters of "[background", and the other 15 bytes would be lost.
    QTest::newRow("a damaged file is the default") << QByteArray("[background\x00\xff garbage\nx=\xfe\n", 26);
}

void TestBackground::closingWithATrayHides() {
    QFETCH(QByteArray, settings);
    TrayFrame t(settings);
    t.frame->close();
    QVERIFY(!t.frame->isVisible());
    // A question to the page could be queued rather than asked inside close, so its absence means
    // something only once the queue has run.
    QVERIFY(passQueuedEvents());
    // The page was not asked: it keeps running.
    QCOMPARE(t.log.filter(u"page asked"_s), QStringList{});
}

void TestBackground::closingWithoutATrayQuits_data() {
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<QByteArray>("settings");
    // Either condition alone is enough to quit: the first row lacks the tray but has the default
    // choice, the second has the tray but not the choice.
    QTest::newRow("no tray") << false << QByteArray();
    QTest::newRow("keep running turned off")
        << true << QByteArray("[background]\nkeepRunningWhenClosed=false\n");
}

void TestBackground::closingWithoutATrayQuits() {
    QFETCH(bool, trayAvailable);
    QFETCH(QByteArray, settings);
    TrayFrame t(settings);
    // Changed after the start, so closing has to ask for the tray at that moment and not rely on
    // what it found when the frame was set up.
    t.tray->available = trayAvailable;
    t.frame->close();
    QVERIFY(t.closedForGood());
    QCOMPARE(t.tray->messages, QStringList{});
}

void TestBackground::theFirstHidingIsToldOnce() {
    TrayFrame t;
    t.frame->close();
    // Checked before the later closes, so the single message is known to come from the first one.
    QCOMPARE(t.tray->messages, QStringList{stillRunning});
    t.frame->show();
    t.frame->close();
    // The fake tray keeps its messages over the restart, so one told again by the second run would
    // make two. That the user was told must therefore be in the settings file.
    t.restart();
    t.frame->close();
    QVERIFY(!t.frame->isVisible());
    QCOMPARE(t.tray->messages, QStringList{stillRunning});
}

void TestBackground::quitAsksThePageAlsoWhileHidden() {
    TrayFrame t;
    t.frame->close();
    QVERIFY(!t.frame->isVisible());
    t.tray->choose(u"Quit"_s);
    QTRY_COMPARE(t.log.filter(u"page asked"_s), QStringList{u"page asked"_s});
    // Closed for good: a later close is no hiding.
    QTRY_VERIFY(t.frame->close());
    // The wait above may call close several times until it succeeds, so a single entry also shows
    // that none of those calls asked the page again.
    QCOMPARE(t.log.filter(u"page asked"_s).size(), 1);
}

void TestBackground::questionOfAHiddenWindowShowsIt() {
    TrayFrame t;
    // The page asks whether to leave, on a card over it.
    t.frame->setCloseGuard([&t]() -> QCoro::Task<bool> {
        t.frame->navigator()->push(new platform::Route);
        // False refuses the quit, so the application goes on. The window must still come up, or
        // the card would wait for an answer where no one sees it.
        co_return false;
    });
    t.frame->close();
    QVERIFY(!t.frame->isVisible());
    t.tray->choose(u"Quit"_s);
    QTRY_VERIFY(t.frame->isVisible());
}

void TestBackground::quitBeforeThePageStartedQuits() {
    TrayFrame t;
    // Without a guard there is no page to ask, so the quit is finished by the time choose returns
    // and the next check needs no wait.
    t.frame->setCloseGuard(nullptr);
    t.tray->choose(u"Quit"_s);
    QVERIFY(!t.frame->isVisible());
    QCOMPARE(t.tray->messages, QStringList{});
}

void TestBackground::menuShowsTheChoices_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("keepRunning");
    QTest::addColumn<bool>("startAtSignIn");
    QTest::newRow("defaults") << QByteArray() << true << false;
    QTest::newRow("both turned over")
        << QByteArray("[background]\nkeepRunningWhenClosed=false\nstartWhenSignedIn=true\n") << false << true;
    // Neither word is taken as a choice: each entry falls back to its own default, so "yes" gives
    // false for the start at sign-in and "1" gives true for keeping on.
    QTest::newRow("damaged values") << QByteArray(
                                           "[background]\nkeepRunningWhenClosed=1\nstartWhenSignedIn=yes\n")
                                    << true << false;
}

void TestBackground::menuShowsTheChoices() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, keepRunning);
    QFETCH(bool, startAtSignIn);
    TrayFrame t(settings);
    // Compared first because a mismatch ends the test here; the positions used below are then
    // known to exist and to be these entries.
    QCOMPARE(t.tray->labels(),
             (QStringList{u"Show Service Window"_s, u"Keep running when the window is closed"_s,
                          u"Start when I sign in"_s, u"Quit"_s}));
    // An empty optional means an entry without a check mark, which differs from one whose mark is
    // off.
    QCOMPARE(t.tray->menu[0].checked, std::nullopt);
    QCOMPARE(t.tray->menu[1].checked, std::optional<bool>(keepRunning));
    QCOMPARE(t.tray->menu[2].checked, std::optional<bool>(startAtSignIn));
    QCOMPARE(t.tray->menu[3].checked, std::nullopt);
}

void TestBackground::clickShowsOrHidesTheWindow() {
    TrayFrame t;
    t.windowService->inFront = true;
    // The fake's hide also clears inFront, so the second click finds the window behind and takes
    // the other branch without the test setting anything in between.
    t.tray->clicked();
    QCOMPARE(t.windowService->hidden, 1);
    QCOMPARE(t.windowService->broughtToFront, 0);
    t.tray->clicked();
    QCOMPARE(t.windowService->broughtToFront, 1);
    QCOMPARE(t.windowService->hidden, 1);
}

void TestBackground::menuShowsTheWindow() {
    TrayFrame t;
    t.tray->choose(u"Show Service Window"_s);
    // Chosen twice, with the window in front already, to show that this entry does not switch
    // between showing and hiding as the click does: two calls to the front, none to hide.
    t.tray->choose(u"Show Service Window"_s);
    QCOMPARE(t.windowService->broughtToFront, 2);
    QCOMPARE(t.windowService->hidden, 0);
}

void TestBackground::keepRunningTurnedOffQuitsOnClose() {
    TrayFrame t;
    t.tray->choose(u"Keep running when the window is closed"_s);
    // Read through a second settings object on the same path, so the choice has to be saved and
    // not just held by the running menu.
    QVERIFY(!keepsRunningWhenClosed(platform::Settings(t.settings->filePath())));
    t.frame->close();
    QVERIFY(t.closedForGood());
    t.restart();
    QCOMPARE(t.tray->menu[1].checked, std::optional<bool>(false));
}

void TestBackground::startAtSignInFollowsTheMenu() {
    TrayFrame t;
    t.tray->choose(u"Start when I sign in"_s);
    QVERIFY(t.signInStart->enabled);
    // Saved at once: a run that ends without quitting keeps the choice.
    QVERIFY(startsAtSignIn(platform::Settings(t.settings->filePath())));
    t.restart();
    // The new menu takes its mark from the saved choice. Choosing the entry again then turns true
    // to false, which is what switches the start off below.
    QCOMPARE(t.tray->menu[2].checked, std::optional<bool>(true));
    t.tray->choose(u"Start when I sign in"_s);
    QVERIFY(!t.signInStart->enabled);
    QVERIFY(!startsAtSignIn(platform::Settings(t.settings->filePath())));
}

void TestBackground::startAtSignInThatFailsStaysOff() {
    TrayFrame t;
    t.signInStart->fails = true;
    t.tray->choose(u"Start when I sign in"_s);
    // choose had already turned the mark to true when the change was refused, so the menu has to
    // set it back to false itself.
    QCOMPARE(t.tray->menu[2].checked, std::optional<bool>(false));
    QVERIFY(!startsAtSignIn(*t.settings));
}

void TestBackground::backgroundIsTheOneArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("none") << QStringList{u"service-window"_s} << false;
    QTest::newRow("--background") << QStringList{u"service-window"_s, u"--background"_s} << true;
    QTest::newRow("another option") << QStringList{u"service-window"_s, u"--hidden"_s} << false;
    QTest::newRow("an address") << QStringList{u"service-window"_s, u"https://example.com"_s} << false;
    // The first item is the program's name and is not read as an option, even if it looks like
    // one.
    QTest::newRow("the program's name") << QStringList{u"--background"_s} << false;
}

void TestBackground::backgroundIsTheOneArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, inBackground);
    QCOMPARE(startModeOf(arguments) == StartMode::InBackground, inBackground);
}

void TestBackground::backgroundStartWaitsInTheTray_data() {
    QTest::addColumn<bool>("trayAvailable");
    // Whether a tray is there in the end. With trayAvailable false this separates a late tray from
    // none at all.
    QTest::addColumn<bool>("trayComes");
    QTest::newRow("in the tray") << true << true;
    QTest::newRow("in a tray that comes a moment later") << false << true;
    QTest::newRow("minimized without a tray") << false << false;
}

void TestBackground::backgroundStartWaitsInTheTray() {
    QFETCH(bool, trayAvailable);
    QFETCH(bool, trayComes);
    QStringList log;
    QTemporaryDir settingsDir;
    auto windowService = std::make_shared<FakeWindowService>(log);
    auto tray = std::make_shared<FakeTrayIcon>();
    tray->available = trayAvailable;
    QPointer<FakeBrowserViewHandle> handle;
    PlatformServices services{[&log, &handle] {
                                  auto fake = std::make_unique<FakeBrowserViewHandle>(log);
                                  // A second, non-owning view: the application owns the fake
                                  // through the returned pointer, and this one becomes null when
                                  // it is destroyed.
                                  handle = fake.get();
                                  return fake;
                              },
                              windowService,
                              std::make_shared<platform::Settings>(settingsDir.filePath(u"settings.ini"_s)),
                              tray, std::make_shared<FakeSignInStart>()};
    platform::startDetached(appMain(std::move(services), StartMode::InBackground));
    QTRY_VERIFY(windowService->window);
    // The test takes ownership of the window and destroys it at the end, before the log that the
    // fakes refer to.
    const std::unique_ptr<QWidget> window(windowService->window.data());
    // The page loads as always.
    QTRY_VERIFY(log.contains(u"load "_s + startUrl));
    // In an ordinary start this report makes the window show. Here it must not, which the checks
    // below depend on.
    handle->emitLoading(platform::LoadingState::Loading);
    if (trayComes) {
        QTest::qWait(1000);
        tray->available = true;
        // Past the time a start waits for a tray.
        QTest::qWait(trayAvailable ? 300 : 11000);
        QVERIFY(!window->isVisible());
        QVERIFY(tray->shown);
    } else {
        // Still hidden at first, because the start is giving a tray time to appear; it then shows
        // minimized, so that the user can reach it.
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 15000);
        QVERIFY(window->isMinimized());
    }
}

void TestBackground::iconLeavesTheTrayWithTheWindow() {
    TrayFrame t;
    // Destroying the frame destroys the menu it owns. The tray itself is held by the fixture, so
    // its state can still be read.
    t.frame.reset();
    QVERIFY(!t.tray->shown);
}

QTEST_MAIN(TestBackground)
#include "tst_background.moc"
