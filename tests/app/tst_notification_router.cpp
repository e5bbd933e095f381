// Where the page's notifications go: the desktop's service, or the window's banner without one.
#include "fake_desktop_notifications.h"
#include "fake_page_notification.h"
#include "fake_window_service.h"
#include "notification_router.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Members are initialised in the order they are declared: the log before the window service built
// on it, and the services and the window before the router that receives them. Keep the router
// last.
struct Routing {
    QStringList log;
    std::shared_ptr<FakeWindowService> windowService = std::make_shared<FakeWindowService>(log);
    std::shared_ptr<FakeDesktopNotifications> desktop = std::make_shared<FakeDesktopNotifications>();
    QWidget window;
    NotificationRouter *router;

    // Without a desktop the router gets null, while the fake stays available to the test.
    explicit Routing(bool withDesktop = true)
        : router(new NotificationRouter(withDesktop ? desktop : nullptr, windowService, &window)) {
        window.resize(800, 600);
        window.show();
    }

    // The page shows it; the router owns it from then on.
    QPointer<FakePageNotification> notify(const QString &title, const QString &tag = {},
                                          const QUrl &origin = QUrl(u"https://service.example"_s)) {
        // The guard is taken before the move, which leaves the unique pointer empty. It turns null
        // once the notification is deleted, which is how the tests see the router let go of it.
        auto notification = std::make_unique<FakePageNotification>(title, tag, origin);
        QPointer<FakePageNotification> shown = notification.get();
        router->route(std::move(notification));
        return shown;
    }
    // Looks the banner up afresh on each call, so it gives null before one appears and after it
    // has been deleted.
    QWidget *banner() const { return window.findChild<QWidget *>(u"notificationBanner"_s); }
};

QStringList textsOf(const QWidget *widget) {
    QStringList texts;
    for (auto *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

class TestNotificationRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goesToTheDesktop();
    void eachAsksForAttention();
    void aLaterOneWithTheSameTagTakesItsPlace_data();
    void aLaterOneWithTheSameTagTakesItsPlace();
    void activatingBringsTheWindowBackAndTellsThePage();
    void closedByThePageGoesFromTheDesktop();
    void closedByThePageWhileTheDesktopAnswers();
    void closedOnTheDesktopTellsThePage();
    void withoutADesktopServiceTheWindowShowsIt_data();
    void withoutADesktopServiceTheWindowShowsIt();
    void theBannerGoesWhenThePageClosesIt();
};

void TestNotificationRouter::goesToTheDesktop() {
    Routing routing;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    auto notification = std::make_unique<FakePageNotification>(u"Meeting"_s);
    // The icon has to be set before routing, since the notification is handed over by the move.
    notification->icon_ = icon;
    routing.router->route(std::move(notification));
    QCOMPARE(routing.desktop->shown.size(), 1);
    const platform::DesktopNotice &notice = routing.desktop->shown.constFirst().notice;
    QCOMPARE(notice.title, u"Meeting"_s);
    QCOMPARE(notice.body, u"Starts in 5 minutes"_s);
    QCOMPARE(notice.icon, icon);
    QVERIFY(!routing.banner());
}

void TestNotificationRouter::eachAsksForAttention() {
    // The window service asks only while the window is not the active one.
    Routing routing;
    routing.notify(u"Meeting"_s);
    routing.notify(u"Reminder"_s);
    // Two notifications make two requests, and neither brings the window to the front; that takes
    // a click.
    QCOMPARE(routing.windowService->attentionRequests, 2);
    QCOMPARE(routing.windowService->broughtToFront, 0);
}

void TestNotificationRouter::aLaterOneWithTheSameTagTakesItsPlace_data() {
    QTest::addColumn<QString>("firstTag");
    QTest::addColumn<QString>("laterTag");
    QTest::addColumn<QString>("laterOrigin");
    QTest::addColumn<bool>("replaces");
    // Replacing needs the same tag from the same origin. Two notifications without a tag stay
    // separate, although their tags are equal.
    QTest::newRow("same tag") << u"chat"_s << u"chat"_s << u"https://service.example"_s << true;
    QTest::newRow("other tag") << u"chat"_s << u"mail"_s << u"https://service.example"_s << false;
    QTest::newRow("no tag") << QString() << QString() << u"https://service.example"_s << false;
    QTest::newRow("same tag, other origin") << u"chat"_s << u"chat"_s << u"https://other.example"_s << false;
}

void TestNotificationRouter::aLaterOneWithTheSameTagTakesItsPlace() {
    QFETCH(QString, firstTag);
    QFETCH(QString, laterTag);
    QFETCH(QString, laterOrigin);
    QFETCH(bool, replaces);
    Routing routing;
    // The record of what the page heard is shared, so it can still be read after the first
    // notification has been replaced and deleted.
    const std::shared_ptr<QStringList> first = routing.notify(u"1 new message"_s, firstTag)->heard;
    routing.notify(u"2 new messages"_s, laterTag, QUrl(laterOrigin));
    QCOMPARE(routing.desktop->shown.size(), 2);
    // The desktop numbers notices from 1, so a replacement names 1, the first notice. 0 means that
    // nothing is replaced.
    QCOMPARE(routing.desktop->shown[1].replacing, replaces ? 1u : 0u);
    // The page replaced it itself: it hears nothing of it, and clicking the later one is not a
    // click on it.
    QCOMPARE(*first, QStringList());
    // If the first was replaced, activating number 1 must not count as a click on it; if both
    // stand side by side, number 1 is still the first and it hears the click.
    routing.desktop->activate(1);
    QCOMPARE(*first, replaces ? QStringList() : QStringList{u"click"_s});
}

void TestNotificationRouter::activatingBringsTheWindowBackAndTellsThePage() {
    Routing routing;
    const QPointer<FakePageNotification> first = routing.notify(u"Meeting"_s);
    const QPointer<FakePageNotification> second = routing.notify(u"Reminder"_s);
    // Number 2 is "Reminder", the second one routed, so only that notification hears the click.
    routing.desktop->activate(2);
    QCOMPARE(routing.windowService->broughtToFront, 1);
    QCOMPARE(*second->heard, QStringList{u"click"_s});
    QCOMPARE(*first->heard, QStringList());
    // A number the router did not get from the desktop is someone else's.
    routing.desktop->activate(7);
    // Still 1, from the activation before: the unknown number is ignored.
    QCOMPARE(routing.windowService->broughtToFront, 1);
}

void TestNotificationRouter::closedByThePageGoesFromTheDesktop() {
    Routing routing;
    const QPointer<FakePageNotification> notification = routing.notify(u"Meeting"_s);
    notification->closeByPage();
    // The close request goes out while the page's close is being handled. The notification itself
    // may be deleted a little later, hence the wait after it.
    QCOMPARE(routing.desktop->closeRequests, QList<quint32>{1});
    QTRY_VERIFY(notification.isNull());
    // The desktop's report of the close that was asked reaches no page.
    routing.desktop->closeOnDesktop(1);
    // The number is forgotten once the page has closed its notification, so a late activation does
    // not raise the window.
    routing.desktop->activate(1);
    QCOMPARE(routing.windowService->broughtToFront, 0);
}

void TestNotificationRouter::closedByThePageWhileTheDesktopAnswers() {
    Routing routing;
    routing.desktop->holdAnswer = true;
    const QPointer<FakePageNotification> notification = routing.notify(u"Meeting"_s);
    notification->closeByPage();
    // The desktop has not answered yet, so there is no number to close. The close is remembered
    // and sent as soon as the answer brings number 1.
    QCOMPARE(routing.desktop->closeRequests, QList<quint32>());
    routing.desktop->letAnswer();
    QTRY_COMPARE(routing.desktop->closeRequests, QList<quint32>{1});
    // A held answer is not a missing service, so the window does not step in with its banner.
    QVERIFY(!routing.banner());
}

void TestNotificationRouter::closedOnTheDesktopTellsThePage() {
    Routing routing;
    const QPointer<FakePageNotification> notification = routing.notify(u"Meeting"_s);
    routing.desktop->closeOnDesktop(1);
    QCOMPARE(*notification->heard, QStringList{u"close"_s});
    QTRY_VERIFY(notification.isNull());
    // The desktop closed it by itself, so it is not asked to close it again.
    QCOMPARE(routing.desktop->closeRequests, QList<quint32>());
}

void TestNotificationRouter::withoutADesktopServiceTheWindowShowsIt_data() {
    QTest::addColumn<bool>("withDesktop");
    // The first row has a service that cannot be reached, the second none at all; both must end in
    // the banner.
    QTest::newRow("no service answers") << true;
    QTest::newRow("no desktop notifications") << false;
}

void TestNotificationRouter::withoutADesktopServiceTheWindowShowsIt() {
    QFETCH(bool, withDesktop);
    Routing routing(withDesktop);
    routing.desktop->available = false;
    const QPointer<FakePageNotification> notification = routing.notify(u"Meeting"_s);
    QWidget *banner = nullptr;
    // The lookup is repeated until the banner exists, since an unavailable service may be noticed
    // only after the notification was routed. The inner parentheses mark the assignment as
    // intended.
    QTRY_VERIFY((banner = routing.banner()));
    QVERIFY(banner->isVisible());
    QCOMPARE(textsOf(banner), (QStringList{u"Meeting"_s, u"Starts in 5 minutes"_s}));
    // In the window's top-right corner.
    QCOMPARE(banner->geometry().right(), routing.window.width() - 16 - 1);
    QCOMPARE(banner->y(), 16);
    // Kept before the click, because the click ends in the notification being deleted.
    const std::shared_ptr<QStringList> heard = notification->heard;
    QTest::mouseClick(banner, Qt::LeftButton);
    QCOMPARE(routing.windowService->broughtToFront, 1);
    QTRY_VERIFY(!routing.banner());
    QVERIFY(notification.isNull());
    // The order matters: the page hears the click first and then the close that follows from it.
    QCOMPARE(*heard, (QStringList{u"click"_s, u"close"_s}));
}

void TestNotificationRouter::theBannerGoesWhenThePageClosesIt() {
    Routing routing(false);
    const QPointer<FakePageNotification> notification = routing.notify(u"Meeting"_s);
    // Checked without waiting: with no desktop to ask, the banner is up by the time route()
    // returns.
    QVERIFY(routing.banner());
    notification->closeByPage();
    QTRY_VERIFY(!routing.banner());
    // A close by the page is no click, so the window stays where it is.
    QCOMPARE(routing.windowService->broughtToFront, 0);
}

QTEST_MAIN(TestNotificationRouter)
#include "tst_notification_router.moc"
