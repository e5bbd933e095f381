// The Qt WebEngine handle's permission requests, from real pages of the local service.
#include "browser/qt/qt_browser_view_handle.h"
#include "engine_page.h"
#include "local_service.h"
#include "run_task.h"

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using platform::PermissionDecision;
using platform::PermissionDetail;
using platform::PermissionKind;

// Lets PermissionDecision be a column type in the data tables below, since addColumn() and QFETCH
// pass values through Qt's meta-type system. It has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(platform::PermissionDecision)

namespace {

// Text instead of enum values, so that a failed QCOMPARE prints readable kinds. Order and repeats
// are kept, so comparing two such lists also checks the order and the number of requests.
QStringList names(const QList<PermissionKind> &kinds) {
    QStringList names;
    for (const PermissionKind kind : kinds)
        names << platform::toString(kind);
    return names;
}

// A started handle on the permission page whose callback answers with a fixed decision.
struct PermissionPage {
    platform::QtBrowserViewHandle handle;
    // One entry per call of the callback, repeats included, so its size is the number of times the
    // user would have been asked.
    QList<PermissionKind> asked;
    QList<QUrl> origins;
    // Read when a request arrives, not when the callback is installed: a test sets it after
    // construction and before its click. Until then the answer is None.
    PermissionDecision answer = PermissionDecision::None;

    // The callback is in place before the page loads, so no request from the page can come ahead
    // of it.
    explicit PermissionPage(const LocalService &service) {
        runTask(handle.start());
        installCallback();
        handle.view()->resize(1000, 700);
        handle.view()->show();
        QSignalSpy loaded(handle.page(), &QWebEnginePage::loadFinished);
        runTask(handle.loadUrl(service.url(u"/test/permissions"_s).toString()));
        // wait() counts only a loadFinished that arrives while it waits, so this relies on
        // loadUrl()'s task being done before the load is.
        QVERIFY(loaded.wait(20000));
    }

    void installCallback() {
        // The lambda captures this object's address, so asked, origins and answer are the members
        // the test reads. The coroutine never suspends: it notes the request and answers in the
        // same run.
        handle.setPermissionCallback([this](QUrl origin, PermissionKind kind, bool,
                                            platform::PermissionDetail) -> QCoro::Task<PermissionDecision> {
            asked << kind;
            origins << origin;
            co_return answer;
        });
    }

    // Clicks by script, so it needs neither coordinates nor an active window. The script runs
    // asynchronously and nothing has happened yet on return; callers wait for the page's report or
    // for the callback.
    void click(const QString &id) {
        handle.page()->runJavaScript(u"document.getElementById('%1').click()"_s.arg(id));
    }
};

// The permission page shown in a window as the application shows it, clicked as a user clicks; the
// user's answers come from fixed decisions.
// A request as the callback got it: the kind's text form, and the detail's number if any.
QString askText(PermissionKind kind, PermissionDetail detail = PermissionDetail::None) {
    // The number is what tells apart requests of the same kind: a screen share comes as Unknown,
    // whether its detail is ScreenShare or WholeScreenShare. With the detail None there is no
    // number and no trailing space.
    return detail == PermissionDetail::None ? platform::toString(kind)
                                            : platform::toString(kind) + u' ' + QString::number(int(detail));
}

struct ClickedPage : ShownHandle {
    QStringList asked;
    PermissionDecision answer = PermissionDecision::None;
    // What the user chooses to share, when the engine lets them choose.
    std::optional<qsizetype> shared;
    // One entry each time the engine asks for a choice. It stays empty when the permission is
    // refused first, or when the engine offers no choice.
    QList<platform::DisplayShareRequest> offered;

    explicit ClickedPage(const LocalService &service) {
        show();
        // The view installed its own (empty) callback when it was shown.
        handle.setPermissionCallback([this](QUrl, PermissionKind kind, bool,
                                            PermissionDetail detail) -> QCoro::Task<PermissionDecision> {
            asked << askText(kind, detail);
            co_return answer;
        });
        // Only the fourth callback, for choosing what to share, is given; the other three stay
        // empty. An empty optional as its answer means the user cancelled.
        handle.setPageDialogCallbacks(
            {{},
             {},
             {},
             [this](platform::DisplayShareRequest request) -> QCoro::Task<std::optional<qsizetype>> {
                 // Noted before the answer, so a cancelled choice counts as offered too.
                 offered << request;
                 co_return shared;
             }});
        QVERIFY(load(service.url(u"/test/permissions"_s)));
        // Browsers let only a focused page read the clipboard, so a test gets the page only once
        // its window is active.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
    }

    // A real mouse event on the render widget, not a scripted click, so the page sees a user's
    // gesture, which browsers may demand before clipboard access or screen sharing. The element's
    // centre is looked up anew for each click.
    void click(const QString &id) {
        QTest::mouseClick(input(), Qt::LeftButton, {}, centreOf(handle.page(), id));
    }
};

// What the X clipboard holds now, as another program reads it. The event loop runs meanwhile: this
// process may be the one that holds it.
QString xClipboard() {
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
    // QProcess::waitForFinished() would block the event loop, and xclip would then wait for text
    // this process cannot hand over. A program that failed to start is also NotRunning and leads
    // to an empty string.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return u"(xclip did not finish)"_s;
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

// Checks what the user is asked, and what the page then learns, for each kind of request. The
// tests share one service whose request log keeps growing, so a test notes the log's length,
// clicks, and lets nextResult() search from there. Qt Test runs each test once per row of the
// function with the same name and the suffix _data.
class TestPagePermissions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void notificationRequestSettles_data();
    void notificationRequestSettles();
    void microphoneAndCameraAreAskedInTurn_data();
    void microphoneAndCameraAreAskedInTurn();
    void noCallbackMeansNoDecision();
    void geolocationIsAskedAsGeolocation();
    void grantedNotificationsReachTheApplication_data();
    void grantedNotificationsReachTheApplication();
    void aRequestOpenWhenThePageIsAskedToCloseIsStillAnswered();
    void copyingOnAClickReachesTheClipboardUnasked();
    void readingTheClipboardIsTheUsersToAllow_data();
    void readingTheClipboardIsTheUsersToAllow();
    void screenShareIsAskedAndChosen_data();
    void screenShareIsAskedAndChosen();
    void aSecondScreenShareWorks();

private:
    // Waits for the page's next report of this permission.
    QString nextResult(const QString &name, int before);

    LocalService m_service;
};

// Runs once before the tests. HOME has to be set before the first handle starts, because the
// engine looks for its trusted certificates in the NSS database under it. If the service does not
// start, the failure here keeps the tests from running.
void TestPagePermissions::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

// Polls the service's log from index `before` on, so `before` must be taken ahead of the click.
// For geolocation, a request "GET /report?permission=geolocation&result=denied%3A1" gives
// "denied:1". If several match, the last one wins. After 20 seconds without a match it returns
// "(no report)", which then shows up in the caller's failed comparison.
QString TestPagePermissions::nextResult(const QString &name, int before) {
    const QString prefix = u"GET /report?permission="_s + name + u"&result="_s;
    QString result;
    const bool reported = QTest::qWaitFor(
        [&] {
            const QStringList requests = m_service.requests();
            for (qsizetype i = before; i < requests.size(); ++i) {
                if (requests[i].startsWith(prefix))
                    result = QUrl::fromPercentEncoding(requests[i].mid(prefix.size()).toUtf8());
            }
            return !result.isEmpty();
        },
        20000);
    return reported ? result : u"(no report)"_s;
}

void TestPagePermissions::notificationRequestSettles_data() {
    QTest::addColumn<PermissionDecision>("decision");
    QTest::addColumn<QString>("result");
    QTest::newRow("allow") << PermissionDecision::Allow << u"granted"_s;
    QTest::newRow("deny") << PermissionDecision::Deny << u"denied"_s;
    // No decision must not leave the page's promise pending.
    QTest::newRow("none") << PermissionDecision::None << u"denied"_s;
}

void TestPagePermissions::notificationRequestSettles() {
    QFETCH(PermissionDecision, decision);
    QFETCH(QString, result);
    PermissionPage page(m_service);
    page.answer = decision;
    int before = int(m_service.requests().size());
    page.click(u"notifications"_s);
    QCOMPARE(nextResult(u"notifications"_s, before), result);
    // The page has reported by now, so its request has been through the callback and the list can
    // be compared without waiting.
    QCOMPARE(names(page.asked), QStringList{u"PermissionKind.notifications"_s});
    QCOMPARE(page.origins.first(), m_service.url(u"/"_s));

    // Nothing refused is remembered: the next request is asked anew.
    if (decision != PermissionDecision::Allow) {
        // Counted anew, or the first report, still in the log, would pass for the second.
        before = int(m_service.requests().size());
        page.click(u"notifications"_s);
        QCOMPARE(nextResult(u"notifications"_s, before), result);
        QCOMPARE(page.asked.size(), 2);
    }
}

void TestPagePermissions::microphoneAndCameraAreAskedInTurn_data() {
    QTest::addColumn<PermissionDecision>("decision");
    QTest::addColumn<QList<PermissionKind>>("asked");
    QTest::addColumn<bool>("granted");
    const QList<PermissionKind> both{PermissionKind::Microphone, PermissionKind::Camera};
    QTest::newRow("allow both") << PermissionDecision::Allow << both << true;
    // A refusal of the first ends it.
    QTest::newRow("deny") << PermissionDecision::Deny << QList<PermissionKind>{PermissionKind::Microphone}
                          << false;
    // Unlike a refusal, no decision on the microphone does not end it: the camera is still asked
    // about, and the page gets neither.
    QTest::newRow("none") << PermissionDecision::None << both << false;
}

void TestPagePermissions::microphoneAndCameraAreAskedInTurn() {
    QFETCH(PermissionDecision, decision);
    QFETCH(QList<PermissionKind>, asked);
    QFETCH(bool, granted);
    PermissionPage page(m_service);
    page.answer = decision;
    const int before = int(m_service.requests().size());
    page.click(u"media"_s);
    const QString result = nextResult(u"media"_s, before);
    QCOMPARE(names(page.asked), names(asked));
    // Only granted or not is compared; how the page words a refusal is left open.
    QCOMPARE(result == u"granted"_s, granted);
}

// Builds its own handle because PermissionPage would install a callback. For the page the outcome
// is the same as a callback that answers None: denied, not pending.
void TestPagePermissions::noCallbackMeansNoDecision() {
    platform::QtBrowserViewHandle handle;
    runTask(handle.start());
    QSignalSpy loaded(handle.page(), &QWebEnginePage::loadFinished);
    runTask(handle.loadUrl(m_service.url(u"/test/permissions"_s).toString()));
    QVERIFY(loaded.wait(20000));
    const int before = int(m_service.requests().size());
    handle.page()->runJavaScript(u"document.getElementById('notifications').click()"_s);
    QCOMPARE(nextResult(u"notifications"_s, before), u"denied"_s);
}

void TestPagePermissions::geolocationIsAskedAsGeolocation() {
    PermissionPage page(m_service);
    // With a refusal the test does not depend on this machine being able to find a position.
    page.answer = PermissionDecision::Deny;
    const int before = int(m_service.requests().size());
    page.click(u"geolocation"_s);
    QTRY_COMPARE_WITH_TIMEOUT(names(page.asked), QStringList{u"PermissionKind.geoLocation"_s}, 15000);
    QCOMPARE(nextResult(u"geolocation"_s, before), u"denied:1"_s);
}

// `answer` names who ends the notification and how: any text other than "click" or "close" takes
// the branch where the page closes it. `reported` is the event the page must then hear; both ways
// of closing lead to its onclose.
void TestPagePermissions::grantedNotificationsReachTheApplication_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reported");
    QTest::newRow("clicked") << u"click"_s << u"clicked"_s;
    QTest::newRow("closed") << u"close"_s << u"closed"_s;
    QTest::newRow("closed by the page") << u"page closes"_s << u"closed"_s;
}

void TestPagePermissions::grantedNotificationsReachTheApplication() {
    QFETCH(QString, answer);
    QFETCH(QString, reported);
    PermissionPage page(m_service);
    // The callback hands over ownership. The notification is kept here because the test acts on it
    // later, through click() or close().
    std::unique_ptr<platform::PageNotification> notification;
    page.handle.setNotificationCallback(
        [&](std::unique_ptr<platform::PageNotification> shown) { notification = std::move(shown); });
    page.answer = PermissionDecision::Allow;
    const int before = int(m_service.requests().size());
    page.click(u"notifications"_s);
    QCOMPARE(nextResult(u"notifications"_s, before), u"granted"_s);

    // Kept as window.n so that a later script can close it by name. Each handler reports to the
    // service, which is how the test sees the page's side.
    page.handle.page()->runJavaScript(
        u"window.n = new Notification('Meeting', {body: 'Starts in 5 minutes', tag: 'calendar'});"
        u"n.onshow = () => fetch('/report?notification=shown');"
        u"n.onclick = () => fetch('/report?notification=clicked');"
        u"n.onclose = () => fetch('/report?notification=closed');"_s);
    QTRY_VERIFY_WITH_TIMEOUT(notification, 10000);
    QCOMPARE(notification->title(), u"Meeting"_s);
    QCOMPARE(notification->body(), u"Starts in 5 minutes"_s);
    QCOMPARE(notification->tag(), u"calendar"_s);
    QCOMPARE(notification->origin().adjusted(QUrl::StripTrailingSlash),
             m_service.url(u"/"_s).adjusted(QUrl::StripTrailingSlash));
    // Waiting for "shown" before acting keeps that report from arriving after the next one and
    // taking its place as the latest.
    QTRY_COMPARE(m_service.latestReport(u"notification"_s), u"shown"_s);
    if (answer == u"click"_s) {
        notification->click();
    } else if (answer == u"close"_s) {
        notification->close();
    } else {
        // Watches from before the script runs, as the signal comes back asynchronously once the
        // page has closed its notification.
        QSignalSpy closedByPage(notification.get(), &platform::PageNotification::closedByPage);
        page.handle.page()->runJavaScript(u"n.close()"_s);
        QVERIFY(closedByPage.wait(10000));
    }
    QTRY_COMPARE(m_service.latestReport(u"notification"_s), reported);
}

// Keeps a request open by suspending the callback until pageGone. requestClose() has to lead to
// that signal: otherwise the callback never resumes and the last comparison sees "(no report)".
void TestPagePermissions::aRequestOpenWhenThePageIsAskedToCloseIsStillAnswered() {
    PermissionPage page(m_service);
    bool asked = false;
    // The prompt closes when the page is asked to close, as the window's does, with no decision.
    page.handle.setPermissionCallback(
        [&](QUrl, PermissionKind, bool, platform::PermissionDetail) -> QCoro::Task<PermissionDecision> {
            // Set before the coroutine suspends, so once the test sees it, the request is known to
            // be open when the page is asked to close.
            asked = true;
            co_await qCoro(&page.handle, &platform::BrowserViewHandle::pageGone);
            co_return PermissionDecision::None;
        });
    const int before = int(m_service.requests().size());
    page.click(u"notifications"_s);
    QTRY_VERIFY_WITH_TIMEOUT(asked, 10000);
    // The window need not close after all (its user may choose to stay): the page stays, and its
    // request must not wait forever.
    runTask(page.handle.requestClose());
    QCOMPARE(nextResult(u"notifications"_s, before), u"denied"_s);
}

void TestPagePermissions::copyingOnAClickReachesTheClipboardUnasked() {
    ClickedPage page(m_service);
    // A known other text first, so that a copy left from an earlier run cannot pass for this one.
    QGuiApplication::clipboard()->setText(u"Before"_s);
    const int before = int(m_service.requests().size());
    page.click(u"copy"_s);
    QCOMPARE(nextResult(u"copy"_s, before), u"copied"_s);
    // Read through another program, which shows that the text has left the engine. It is retried
    // because the page's report may come before the clipboard has changed hands.
    QTRY_COMPARE_WITH_TIMEOUT(xClipboard(), u"Copied from the page"_s, 10000);
    QVERIFY(page.asked.isEmpty());
}

// The rows depend on the Qt version compiled against. Where the user is asked, a refusal and a
// dismissed prompt look the same to the page: NotAllowedError.
void TestPagePermissions::readingTheClipboardIsTheUsersToAllow_data() {
    QTest::addColumn<PermissionDecision>("decision");
    QTest::addColumn<bool>("isAsked");
    QTest::addColumn<QString>("result");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QTest::newRow("allowed") << PermissionDecision::Allow << true << u"granted"_s;
    QTest::newRow("denied") << PermissionDecision::Deny << true << u"denied:NotAllowedError"_s;
    QTest::newRow("dismissed") << PermissionDecision::None << true << u"denied:NotAllowedError"_s;
#else
    // This engine asks nobody: reading stays refused, whatever the user would have answered.
    QTest::newRow("refused unasked") << PermissionDecision::Allow << false << u"denied:NotAllowedError"_s;
#endif
}

void TestPagePermissions::readingTheClipboardIsTheUsersToAllow() {
    QFETCH(PermissionDecision, decision);
    QFETCH(bool, isAsked);
    QFETCH(QString, result);
    ClickedPage page(m_service);
    page.answer = decision;
    QGuiApplication::clipboard()->setText(u"Private"_s);
    const int before = int(m_service.requests().size());
    page.click(u"clipboard"_s);
    QCOMPARE(nextResult(u"clipboard"_s, before), result);
    // The text is built without a detail, so a request that came with one would end in a number
    // and fail here.
    QCOMPARE(page.asked, isAsked ? QStringList{askText(PermissionKind::ClipboardRead)} : QStringList{});
}

// `share` is whether the user would pick something, `choiceOffered` whether the engine gets as far
// as asking. The refused rows would share if they could, which shows that the permission comes
// first and no choice follows a refusal.
void TestPagePermissions::screenShareIsAskedAndChosen_data() {
    QTest::addColumn<PermissionDecision>("decision");
    QTest::addColumn<bool>("share");
    QTest::addColumn<bool>("choiceOffered");
    QTest::addColumn<QString>("result");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QTest::newRow("allowed, shared") << PermissionDecision::Allow << true << true << u"live"_s;
    QTest::newRow("allowed, cancelled")
        << PermissionDecision::Allow << false << true << u"denied:NotAllowedError"_s;
    QTest::newRow("denied") << PermissionDecision::Deny << true << false << u"denied:NotAllowedError"_s;
    QTest::newRow("dismissed") << PermissionDecision::None << true << false << u"denied:NotAllowedError"_s;
#else
    // This engine offers no choice: it shares the whole screen.
    QTest::newRow("allowed") << PermissionDecision::Allow << true << false << u"live"_s;
    QTest::newRow("denied") << PermissionDecision::Deny << true << false << u"denied:NotAllowedError"_s;
#endif
}

void TestPagePermissions::screenShareIsAskedAndChosen() {
    QFETCH(PermissionDecision, decision);
    QFETCH(bool, share);
    QFETCH(bool, choiceOffered);
    QFETCH(QString, result);
    ClickedPage page(m_service);
    page.answer = decision;
    // Left unset, the optional stays empty, and the choice is answered as cancelled.
    if (share)
        page.shared = 0;
    const int before = int(m_service.requests().size());
    page.click(u"share"_s);
    QCOMPARE(nextResult(u"share"_s, before), result);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Follows the same version check as the table's rows; the two have to change together.
    const PermissionDetail detail = PermissionDetail::ScreenShare;
#else
    const PermissionDetail detail = PermissionDetail::WholeScreenShare;
#endif
    // Asked once, before the choice: the engine's own request that follows it is not asked again.
    QCOMPARE(page.asked, QStringList{askText(PermissionKind::Unknown, detail)});
    QCOMPARE(page.offered.size(), choiceOffered ? 1 : 0);
    if (choiceOffered) {
        QVERIFY(!page.offered[0].screens.isEmpty());
        // The request carries the bare origin, so the path is taken off the service's URL before
        // comparing.
        QCOMPARE(page.offered[0].origin, m_service.url(u""_s).adjusted(QUrl::RemovePath));
    }
}

// Shares twice from the same page, so whatever the first share leaves behind must not stop the
// second.
void TestPagePermissions::aSecondScreenShareWorks() {
    ClickedPage page(m_service);
    page.answer = PermissionDecision::Allow;
    page.shared = 0;
    for (int share = 1; share <= 2; ++share) {
        const int before = int(m_service.requests().size());
        page.click(u"share"_s);
        QCOMPARE(nextResult(u"share"_s, before), u"live"_s);
        // Exactly one question per share: 1 after the first round, 2 after the second. A
        // remembered grant would leave it at 1 in the second round; asking again for the engine's
        // own request would make it 2 in the first.
        QCOMPARE(page.asked.size(), share);
    }
}

QTEST_MAIN(TestPagePermissions)
#include "tst_page_permissions.moc"
