/*
 * Takes the Qt WebEngine browser handle through start, load and release against a local web
 * service, and checks the states, signals and errors it gives. Tests that need a window, real
 * input or pixels use ShownHandle; the others make a bare handle and run its tasks one by one with
 * runTask(). The service is started once for the class, and the requests and reports it records
 * confirm from the server's side what the handle's signals claim. HOME and the helper path are
 * environment variables of the whole process: the first is set before a page exists, the second is
 * changed by startProblems() and put back.
 */
#include "engine_page.h"
#include "errors/platform_error.h"
#include "local_service.h"
#include "window/qt/qt_window_service.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using platform::LoadingState;

// Lets the enum travel in a QVariant, which is how QSignalSpy keeps the arguments of a signal.
Q_DECLARE_METATYPE(platform::LoadingState)

class TestQtBrowserViewHandle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startProblems_data();
    void startProblems();
    void loadingStatesOfARealNavigation();
    void pageFullScreenMovesTheWindowAndEscapeLeaves();
    void popupsStayOutOfTheApplication();
    void loadingBarShowsOverThePage();
    void settingsAfterReleaseDoNothing();
    void invalidPopupPolicyIsAnError();
    void addressThatIsNotAWebAddressIsAnError_data();
    void addressThatIsNotAWebAddressIsAnError();

private:
    LocalService m_service;
    // The helper path as it was before startProblems() points the variable at unusable files.
    QString m_savedHelperPath;
};

void TestQtBrowserViewHandle::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The engine reads its trusted certificates from the NSS database under HOME.
    qputenv("HOME", QFile::encodeName(m_service.home()));
    m_savedHelperPath = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
}

void TestQtBrowserViewHandle::init() {
    // A page outliving its profile is reported by the engine at release.
    QTest::failOnWarning(QRegularExpression(u"Release of profile requested"_s));
}

void TestQtBrowserViewHandle::startProblems_data() {
    QTest::addColumn<QString>("helperFile");
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<QString>("code");
    // Empty permissions mean that no file is created at all; the second row creates one that can
    // be read and written but not run.
    QTest::newRow("missing") << u"absent"_s << QFileDevice::Permissions{} << u"helper-process-missing"_s;
    QTest::newRow("not executable") << u"plain"_s << (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                    << u"helper-process-not-executable"_s;
}

void TestQtBrowserViewHandle::startProblems() {
    QFETCH(QString, helperFile);
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(QString, code);
    // A new directory for each row, so the file called "absent" cannot be left over from anywhere.
    QTemporaryDir dir;
    const QString path = dir.filePath(helperFile);
    if (permissions) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.setPermissions(permissions);
    }
    // Set before start(), which is where the handle has to notice that the helper cannot be used.
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(path));
    platform::QtBrowserViewHandle handle;
    try {
        runTask(handle.start());
        QFAIL("start succeeded without a usable helper process");
    } catch (const platform::PlatformError &error) {
        // The code identifies the problem for the program, while the message has to name the path
        // so that a person can find the file.
        QCOMPARE(error.code(), code);
        QVERIFY(error.message().has_value());
        QVERIFY(error.message()->contains(path));
    }
    // The variable holds for the whole process, and the tests that follow need the real helper to
    // start the engine.
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(m_savedHelperPath));
    // A failed start leaves no half-made handle behind: it is not initialized and has no view.
    QVERIFY(!handle.isInitialized());
    QVERIFY(!handle.view());
}

void TestQtBrowserViewHandle::loadingStatesOfARealNavigation() {
    platform::QtBrowserViewHandle handle;
    // Watching begins before start(), so the first state recorded is really the first one given.
    QSignalSpy states(&handle, &platform::BrowserViewHandle::loadingStateChanged);
    runTask(handle.start());
    QVERIFY(handle.isInitialized());
    runTask(handle.loadUrl(m_service.url(u"/user/login"_s).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 2, 20000);
    QCOMPARE(states.at(0).at(0).value<LoadingState>(), LoadingState::Loading);
    QCOMPARE(states.last().at(0).value<LoadingState>(), LoadingState::NavigationCompleted);
    // The state alone could be reported without a page; the service's record shows that the
    // request did arrive.
    QVERIFY(m_service.requests().contains(u"GET /user/login"_s));
    runTask(handle.release());
    QVERIFY(!handle.view());
}

// The handle only announces full screen; the connection below passes that on to the window
// service, which changes the window. The test follows the whole round: click, signal, window
// geometry, and what the page itself reports to the service.
void TestQtBrowserViewHandle::pageFullScreenMovesTheWindowAndEscapeLeaves() {
    ShownHandle shown;
    shown.show();
    platform::QtWindowService windowService;
    windowService.setWindow(shown.frame);
    QObject::connect(&shown.handle, &platform::BrowserViewHandle::fullScreenChanged, &shown.handle,
                     [&](bool on) { runTask(windowService.setFullScreen(on)); });
    QSignalSpy fullScreen(&shown.handle, &platform::BrowserViewHandle::fullScreenChanged);
    QVERIFY(shown.load(m_service.url(u"/test/fullscreen"_s)));
    // Kept from before the click, as leaving full screen has to bring back exactly this geometry.
    const QRect before = shown.frame->geometry();
    const QRect screen = shown.frame->screen()->geometry();

    // Browsers grant a page full screen only in answer to a user's action, so the request has to
    // come from a real click.
    QTest::mouseClick(shown.input(), Qt::LeftButton, {}, centreOf(shown.handle.page(), u"fs-target"_s));
    QVERIFY(fullScreen.wait(10000));
    QCOMPARE(fullScreen.last().at(0).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(shown.frame->geometry(), screen, 10000);
    QTRY_COMPARE(m_service.latestReport(u"fullscreen"_s), u"1"_s);

    // Escape leaves full screen even while a text field has the focus.
    evaluate(shown.handle.page(), u"document.getElementById('text').focus()"_s);
    QTRY_COMPARE(evaluate(shown.handle.page(), u"document.activeElement.id"_s).toString(), u"text"_s);
    QTest::keyClick(shown.input(), Qt::Key_Escape);
    // Exactly two signals, one for entering and one for leaving, so neither change may be
    // announced twice.
    QTRY_COMPARE_WITH_TIMEOUT(fullScreen.size(), 2, 10000);
    QCOMPARE(fullScreen.last().at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(shown.frame->geometry(), before, 10000);
    QTRY_COMPARE(m_service.latestReport(u"fullscreen"_s), u"0"_s);
}

// Takes the place of the system browser and keeps the addresses in the order they arrive. It is a
// QObject because QDesktopServices calls its handler through the meta-object system.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Found at run time by the name given to setUrlHandler(), so renaming it here alone would
    // still compile but catch nothing.
    void openUrl(const QUrl &url) { urls << url; }
};

void TestQtBrowserViewHandle::popupsStayOutOfTheApplication() {
    UrlCatcher systemBrowser;
    QDesktopServices::setUrlHandler(u"https"_s, &systemBrowser, "openUrl");
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup"_s)));
    const auto windowsBefore = QApplication::topLevelWidgets().size();

    // A script's own window, not started by the user: dropped.
    evaluate(shown.handle.page(), u"window.open('/test/popup-target') === null ? 'null' : 'window'"_s);
    // A window that must not appear gives no signal, so the test allows half a second for it to
    // turn up.
    QTest::qWait(500);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QVERIFY(systemBrowser.urls.isEmpty());

    // A clicked target=_blank link goes to the system's browser.
    QTest::mouseClick(shown.input(), Qt::LeftButton, {}, centreOf(shown.handle.page(), u"blank-link"_s));
    QTRY_COMPARE_WITH_TIMEOUT(systemBrowser.urls.size(), 1, 10000);
    QCOMPARE(systemBrowser.urls.first(), m_service.url(u"/test/popup-target"_s));
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    // The registration applies to the whole process, while the catcher lives only in this test.
    QDesktopServices::unsetUrlHandler(u"https"_s);
}

void TestQtBrowserViewHandle::loadingBarShowsOverThePage() {
    ShownHandle shown;
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/user/login"_s)));
    // An overlay sibling drawn over the opaque page, as the loading bar and dialogs are.
    QWidget bar(shown.frame->navigator());
    bar.setAutoFillBackground(true);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    bar.setPalette(palette);
    bar.setGeometry(0, 0, shown.frame->width(), 4);
    bar.show();
    bar.raise();
    // Changes the page's background while the bar is showing, which must not bring the page in
    // front of it.
    runTask(shown.handle.setBackgroundColor(0));
    QTest::qWait(500);
    // The screen is captured and not the widget, because only the screen shows how the engine's
    // output and the bar were put together.
    const QImage shot = shown.frame->screen()->grabWindow(0).toImage();
    const QString path = QDir::current().filePath(u"loading-bar-over-page.png"_s);
    shot.save(path);
    // Halfway across and one pixel down lies inside the bar, which is four pixels high. The global
    // point is used directly as a pixel of the picture, which requires a screen that starts at 0,0
    // and is not scaled.
    const QPoint top = shown.frame->mapToGlobal(QPoint(shown.frame->width() / 2, 1));
    QCOMPARE(shot.pixelColor(top), QColor(255, 0, 0));
}

void TestQtBrowserViewHandle::settingsAfterReleaseDoNothing() {
    platform::QtBrowserViewHandle handle;
    runTask(handle.start());
    runTask(handle.release());
    // Created after the release, so it hears only what the late calls below might cause.
    QSignalSpy states(&handle, &platform::BrowserViewHandle::loadingStateChanged);
    runTask(handle.setBackgroundColor(0));
    // A valid policy, so this checks the released state and not the range check.
    runTask(handle.setPopupWindowPolicy(2));
    runTask(handle.loadUrl(m_service.url(u"/user/login"_s).toString()));
    QTest::qWait(200);
    QVERIFY(states.isEmpty());
    // Being released does not undo the start: isInitialized() stays true.
    QVERIFY(handle.isInitialized());
}

void TestQtBrowserViewHandle::invalidPopupPolicyIsAnError() {
    platform::QtBrowserViewHandle handle;
    runTask(handle.start());
    // The value after 2, the highest policy in use. runTask() has to let the task's exception
    // through for the macro to see it.
    QVERIFY_THROWS_EXCEPTION(platform::PlatformError, runTask(handle.setPopupWindowPolicy(3)));
}

// Start addresses the build's SERVICE_HOST check lets through: their host is no host at all.
void TestQtBrowserViewHandle::addressThatIsNotAWebAddressIsAnError_data() {
    QTest::addColumn<QString>("address");
    // The notation allows :: only once, because with two of them the number of zero groups each
    // stands for would be open.
    QTest::newRow("IPv6 with two ::") << u"https://[1::2::3]/user/login"_s;
    QTest::newRow("IPv6 with a letter past f") << u"https://[g::1]:8443/user/login"_s;
    QTest::newRow("IPv6 with a zone") << u"https://[fe80::1%eth0]/user/login"_s;
    QTest::newRow("empty label") << u"https://a..b/user/login"_s;
    QTest::newRow("label starting with a hyphen") << u"https://-bad.example/user/login"_s;
}

void TestQtBrowserViewHandle::addressThatIsNotAWebAddressIsAnError() {
    QFETCH(QString, address);
    platform::QtBrowserViewHandle handle;
    // Started first, so that the error can only be about the address.
    runTask(handle.start());
    try {
        runTask(handle.loadUrl(address));
        QFAIL("the address was loaded");
    } catch (const platform::PlatformError &error) {
        QCOMPARE(error.code(), u"invalid-address"_s);
        QVERIFY(error.message().has_value());
        // The message repeats the address as given, so that the faulty setting can be recognized.
        QVERIFY(error.message()->contains(address));
    }
    runTask(handle.release());
}

QTEST_MAIN(TestQtBrowserViewHandle)
#include "tst_qt_browser_view_handle.moc"
