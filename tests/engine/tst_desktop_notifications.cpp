// A real page's notifications through the desktop's notification service (a fake one on a private
// session bus) and the real window service: the window comes back and the page hears the answers.
#include "browser/browser_view.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "desktop/qt/freedesktop_notifications.h"
#include "fake_notification_service.h"
#include "local_service.h"
#include "notification_router.h"
#include "private_session_bus.h"
#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"
#include "window/qt/qt_window_service.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// The page's icon: a 4×4 PNG as a data address.
QString iconAddress() {
    // The fill colour and the size are both checked again at the far end:
    // clickedOnTheDesktopBringsTheWindowBack expects a width of 4 and a red first pixel, so change
    // them together.
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose ending could tell QImage which
    // one to write.
    icon.save(&png, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.data().toBase64());
}

// Whether the window manager marks the window as asking for attention.
bool demandsAttention(const QWidget *window) {
    QProcess xprop;
    // The state is read from the X server, where winId() is the window's X id, so this works on
    // X11 only. Each call starts a process, which makes polling it slower than polling a widget.
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window->winId()), u"_NET_WM_STATE"_s});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_DEMANDS_ATTENTION");
}

// Being a coroutine lets it stand where the view expects an answer that may come later; this one
// answers at once, so no prompt holds up the page.
QCoro::Task<platform::PermissionDecision> allowEverything(QUrl, platform::PermissionKind, bool,
                                                          platform::PermissionDetail) {
    co_return platform::PermissionDecision::Allow;
}

// The permissions page in an application window as the application makes it, allowed to notify,
// its notifications routed as the application routes them.
struct NotifyingWindow {
    platform::NavigatorKey key;
    platform::QtBrowserViewHandle handle;
    std::shared_ptr<platform::QtWindowService> windowService = std::make_shared<platform::QtWindowService>();
    // Members are destroyed in reverse order, so the frame goes first, while the handle and the
    // key that its navigator and view were built with still exist. Keep it declared after them.
    std::unique_ptr<platform::ApplicationFrame> frame;

    explicit NotifyingWindow(const LocalService &service) {
        runTask(handle.start());
        frame = std::make_unique<platform::ApplicationFrame>(
            new platform::Navigator(key, new platform::BrowserView(handle, allowEverything)));
        windowService->setWindow(frame.get());
        auto *router = new NotificationRouter(std::make_shared<platform::FreedesktopNotifications>(),
                                              windowService, frame.get());
        // The callback takes ownership of each notification and passes it on to the router. It
        // holds the router as a bare pointer, so the router has to live as long as notifications
        // can arrive.
        handle.setNotificationCallback([router](std::unique_ptr<platform::PageNotification> notification) {
            router->route(std::move(notification));
        });
        frame->resize(1000, 700);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // The spy must exist before the load starts, as it records only signals sent after it was
        // made.
        QSignalSpy loaded(handle.page(), &QWebEnginePage::loadFinished);
        runTask(handle.loadUrl(service.url(u"/test/permissions"_s).toString()));
        QVERIFY(loaded.wait(20000));
        // The service is shared by the tests, so its log already holds this same report from
        // earlier windows. Only requests after this count matter: with 6 logged, mid(6) leaves
        // just what the click caused.
        const int before = int(service.requests().size());
        run(u"document.getElementById('notifications').click()"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return service.requests().mid(before).contains(
                    u"GET /report?permission=notifications&result=granted"_s);
            },
            20000));
    }

    // Returns before the script has run, and drops its result. Callers therefore wait for an
    // effect they can see, in the fake service or in the local service's log.
    void run(const QString &script) { handle.page()->runJavaScript(script); }
    // A notification whose answers the page reports as notification=<what>:<title>.
    void notify(const QString &title, const QString &tag = {}) {
        // The inner braces give each call its own scope, so `const n` can be declared again by a
        // second call on the same page. Keeping the object in window.shown lets a later script
        // close it by title. Title and tag go into quoted script text as they are, so they must
        // hold no quotes or backslashes. An empty tag means no tag, and such a notification
        // replaces no other.
        run(u"window.shown = window.shown || {}; {"
            u"const n = new Notification('%1', {body: 'Starts in 5 minutes', tag: '%2', icon: '%3'});"
            u"window.shown['%1'] = n;"
            u"n.onclick = () => fetch('/report?notification=clicked:%1');"
            u"n.onclose = () => fetch('/report?notification=closed:%1'); }"_s.arg(title, tag, iconAddress()));
    }
    // Qt still calls a minimized window visible, so that state is asked for separately.
    bool isInFront() const { return frame->isVisible() && !frame->isMinimized() && frame->isActiveWindow(); }
};

} // namespace

// Each test makes a NotifyingWindow and has its page create notifications, which pass through the
// handle's callback and the router to the fake service on the bus. The test then plays the desktop
// through the fake, and the page's handlers answer with a fetch that shows up in the local
// service's log. The local service lasts for the whole run, while the fake is made anew for each
// test.
class TestDesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void clickedOnTheDesktopBringsTheWindowBack_data();
    void clickedOnTheDesktopBringsTheWindowBack();
    void aLaterOneWithTheSameTagReplacesIt();
    void closedByThePageGoesFromTheDesktop();
    void closedOnTheDesktopTellsThePage();
    void theyGoFromTheDesktopWithTheWindow();
    void withoutAServiceTheWindowShowsABanner();
    void asksForAttentionWhileNotActive_data();
    void asksForAttentionWhileNotActive();

private:
    // The latest notification the service was sent, once it has been sent `count` of them.
    FakeNotificationService::Notification sent(int count) {
        // The count covers everything since init() made the fake, so a test's second notification
        // is sent(2), not sent(1) again. On a timeout the result is a default Notification rather
        // than the last one seen.
        if (!QTest::qWaitFor([&] { return m_fake->notified.size() >= count; }, 20000))
            return {};
        return m_fake->notified.constLast();
    }

    // Whether the page reported this answer of its notification.
    bool reported(const QString &answer) const {
        return m_service.requests().contains(u"GET /report?notification="_s + answer);
    }

    LocalService m_service;
    std::unique_ptr<FakeNotificationService> m_fake;
};

void TestDesktopNotifications::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Set before the first window is made, so that what the engine looks up under the home folder
    // is found in the service's own.
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

void TestDesktopNotifications::init() {
    // A new fake starts with empty lists, which is what lets tests count from 1 and compare
    // closeRequests as a whole.
    m_fake = std::make_unique<FakeNotificationService>();
    QVERIFY(m_fake->start());
}

void TestDesktopNotifications::cleanup() {
    // The test function has returned by now, so its window was destroyed while the fake was still
    // there to hear it.
    m_fake.reset();
}

void TestDesktopNotifications::clickedOnTheDesktopBringsTheWindowBack_data() {
    QTest::addColumn<QString>("away");
    QTest::newRow("minimized") << u"minimized"_s;
    QTest::newRow("hidden") << u"hidden"_s;
    QTest::newRow("behind another window") << u"behind"_s;
}

void TestDesktopNotifications::clickedOnTheDesktopBringsTheWindowBack() {
    QFETCH(QString, away);
    NotifyingWindow window(m_service);
    // Declared outside the branches so that it stays open until the test ends; in the other two
    // rows it is never shown.
    QWidget other;
    if (away == u"minimized"_s) {
        window.frame->showMinimized();
        QTRY_VERIFY(window.frame->isMinimized());
    } else if (away == u"hidden"_s) {
        window.frame->hide();
    } else {
        // Larger than the frame's 1000 by 700, so it can cover it.
        other.resize(1200, 900);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    // Without this the final check could pass on a window that had been in front all along.
    QTRY_VERIFY(!window.frame->isActiveWindow());

    window.notify(u"Meeting"_s);
    const FakeNotificationService::Notification notification = sent(1);
    QCOMPARE(notification.appName, u"Service Window"_s);
    QCOMPARE(notification.summary, u"Meeting"_s);
    QCOMPARE(notification.body, u"Starts in 5 minutes"_s);
    QCOMPARE(notification.hints.value(u"desktop-entry"_s).toString(), u"service-window"_s);
    QCOMPARE(notification.icon.width, 4);
    // The first pixel's four bytes are red, green, blue and alpha: ff 00 00 ff is opaque red.
    QCOMPARE(notification.icon.pixels.left(4).toHex(), QByteArray("ff0000ff"));

    m_fake->invokeAction(notification.id);
    QTRY_VERIFY_WITH_TIMEOUT(reported(u"clicked:Meeting"_s), 20000);
    // Being shown again and becoming active are waited for separately, so a failure tells which of
    // the two did not happen.
    QTRY_VERIFY_WITH_TIMEOUT(window.frame->isVisible() && !window.frame->isMinimized(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window.isInFront(), 10000);
}

void TestDesktopNotifications::aLaterOneWithTheSameTagReplacesIt() {
    NotifyingWindow window(m_service);
    window.notify(u"One"_s, u"chat"_s);
    const uint first = sent(1).id;
    window.notify(u"Two"_s, u"chat"_s);
    QCOMPARE(sent(2).replacesId, first);
    window.notify(u"Three"_s, u"mail"_s);
    // In the notification protocol a replaced id of 0 asks for a new notification, so another tag
    // must not touch the one under "chat".
    QCOMPARE(sent(3).replacesId, 0u);
}

void TestDesktopNotifications::closedByThePageGoesFromTheDesktop() {
    NotifyingWindow window(m_service);
    window.notify(u"Meeting"_s);
    const uint id = sent(1).id;
    window.run(u"window.shown['Meeting'].close()"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->closeRequests, QList<uint>{id}, 20000);
}

void TestDesktopNotifications::closedOnTheDesktopTellsThePage() {
    NotifyingWindow window(m_service);
    window.notify(u"Meeting"_s);
    m_fake->closeOnDesktop(sent(1).id);
    QTRY_VERIFY_WITH_TIMEOUT(reported(u"closed:Meeting"_s), 20000);
    // The service already knows that this one is gone, so the application must not ask it to close
    // it again.
    QCOMPARE(m_fake->closeRequests, QList<uint>());
}

void TestDesktopNotifications::theyGoFromTheDesktopWithTheWindow() {
    auto window = std::make_unique<NotifyingWindow>(m_service);
    window->notify(u"Meeting"_s);
    const uint meeting = sent(1).id;
    window->notify(u"Lunch"_s);
    const uint lunch = sent(2).id;
    // Lunch is closed before the window goes, so the window's end may ask only for Meeting. Asking
    // for both would give lunch, lunch, meeting and fail the last comparison.
    window->run(u"window.shown['Lunch'].close()"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->closeRequests, QList<uint>{lunch}, 20000);
    window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->closeRequests, (QList<uint>{lunch, meeting}), 20000);
}

void TestDesktopNotifications::withoutAServiceTheWindowShowsABanner() {
    // Stopped before the window is made, so its FreedesktopNotifications finds no service from the
    // start.
    m_fake->stop();
    // Another window, shown first: the banner goes to the window that holds the page.
    QWidget other;
    other.show();
    NotifyingWindow window(m_service);
    window.notify(u"Meeting"_s);
    QWidget *banner = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((banner = window.frame->findChild<QWidget *>(u"notificationBanner"_s)), 20000);
    QVERIFY(!other.findChild<QWidget *>(u"notificationBanner"_s));
    QStringList texts;
    for (auto *label : banner->findChildren<QLabel *>())
        texts << label->text();
    QCOMPARE(texts, (QStringList{u"Meeting"_s, u"Starts in 5 minutes"_s}));
    QTest::mouseClick(banner, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reported(u"clicked:Meeting"_s), 20000);
    QTRY_VERIFY(!window.frame->findChild<QWidget *>(u"notificationBanner"_s));
}

void TestDesktopNotifications::asksForAttentionWhileNotActive_data() {
    QTest::addColumn<bool>("active");
    QTest::newRow("another window active") << false;
    QTest::newRow("the window active") << true;
}

void TestDesktopNotifications::asksForAttentionWhileNotActive() {
    QFETCH(bool, active);
    NotifyingWindow window(m_service);
    QWidget other;
    if (active) {
        window.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.frame.get()));
    } else {
        other.resize(1200, 900);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    window.notify(u"Meeting"_s);
    // Called only for its wait: from here on the notification has reached the service. The result
    // is not needed.
    sent(1);
    if (!active) {
        QTRY_VERIFY_WITH_TIMEOUT(demandsAttention(window.frame.get()), 10000);
        // Until the user comes to it.
        window.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.frame.get()));
    }
    QTRY_VERIFY(!demandsAttention(window.frame.get()));
    // The first check may pass before the window manager has had time to mark anything. The pause
    // lets a late mark appear, so the second check can catch it.
    QTest::qWait(500);
    QVERIFY(!demandsAttention(window.frame.get()));
}

// Written out instead of using QTEST_MAIN because the private bus has to exist before the
// QApplication, which may connect to the session bus. Being declared first, it is also destroyed
// last.
int main(int argc, char **argv) {
    PrivateSessionBus bus;
    QApplication application(argc, argv);
    if (bus.address().isEmpty())
        qFatal("dbus-daemon did not start");
    TestDesktopNotifications test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_notifications.moc"
