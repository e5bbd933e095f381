// The page's unread count through the Qt WebEngine handle, on real pages of the local service: its
// badge calls and its title, and what is refused.
#include "engine_page.h"
#include "local_service.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A call that the page may make, then whether the page's promise settled, and how.
QString settled(QWebEnginePage *page, const QString &call) {
    evaluate(
        page,
        u"window.settled = undefined; Promise.resolve().then(() => %1)"
        u".then(() => { window.settled = 'resolved'; }, e => { window.settled = 'rejected: ' + e.name; })"_s
            .arg(call));
    QString outcome;
    const bool ended = QTest::qWaitFor(
        [&] {
            outcome = evaluate(page, u"window.settled"_s).toString();
            return !outcome.isEmpty();
        },
        10000);
    return ended ? outcome : u"pending"_s;
}

// What the badge calls tell the application, told by the page itself.
QString toldDirectly(const QString &event, const QString &detail) {
    return u"document.dispatchEvent(new CustomEvent('service-window-unread-%1', {detail: %2}))"_s.arg(event,
                                                                                                      detail);
}

QList<int> counts(const QSignalSpy &spy) {
    QList<int> values;
    for (const QList<QVariant> &arguments : spy)
        values << arguments.first().toInt();
    return values;
}

} // namespace

class TestUnreadCount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void badgeCallsSetTheCount_data();
    void badgeCallsSetTheCount();
    void aPageThatAsksAsItLoads();
    void valuesThatAreNoCountAreRefused_data();
    void valuesThatAreNoCountAreRefused();
    void titleGivesTheCountUntilThePageUsesBadgeCalls_data();
    void titleGivesTheCountUntilThePageUsesBadgeCalls();
    void badgeCallsWinOverTheTitle();
    void otherOriginsGetNothing();
    void aFrameOfAnotherOriginGetsNothing();

private:
    LocalService m_service;
};

void TestUnreadCount::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The engine reads its trusted certificates from the NSS database under HOME.
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

void TestUnreadCount::badgeCallsSetTheCount_data() {
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QList<int>>("reported");
    QTest::newRow("a count") << u"navigator.setAppBadge(3)"_s << QList<int>{3};
    QTest::newRow("a new count") << u"navigator.setAppBadge(3).then(() => navigator.setAppBadge(12))"_s
                                 << QList<int>{3, 12};
    QTest::newRow("the same count again")
        << u"navigator.setAppBadge(3).then(() => navigator.setAppBadge(3))"_s << QList<int>{3};
    QTest::newRow("cleared") << u"navigator.setAppBadge(3).then(() => navigator.clearAppBadge())"_s
                             << QList<int>{3, 0};
    QTest::newRow("0 clears") << u"navigator.setAppBadge(3).then(() => navigator.setAppBadge(0))"_s
                              << QList<int>{3, 0};
    QTest::newRow("no number: a flag, shown as 1") << u"navigator.setAppBadge()"_s << QList<int>{1};
    QTest::newRow("above 99, as given") << u"navigator.setAppBadge(150)"_s << QList<int>{150};
    QTest::newRow("the largest") << u"navigator.setAppBadge(2147483647)"_s << QList<int>{2147483647};
}

void TestUnreadCount::badgeCallsSetTheCount() {
    QFETCH(QString, calls);
    QFETCH(QList<int>, reported);
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);

    // The page's promises settle as the engine's own would.
    QCOMPARE(settled(shown.handle.page(), calls), u"resolved"_s);
    QTRY_COMPARE(counts(spy), reported);
    // Nothing more comes after the calls.
    QTest::qWait(300);
    QCOMPARE(counts(spy), reported);
}

void TestUnreadCount::aPageThatAsksAsItLoads() {
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);
    // Its script calls before anything else of the page has run.
    QVERIFY(shown.load(m_service.url(u"/test/unread-count?badge=4&report=asked"_s)));
    QTRY_COMPARE(m_service.latestReport(u"asked"_s), u"4"_s);
    QTRY_COMPARE(counts(spy), QList<int>{4});
    // The page's world has no channel of its own.
    QCOMPARE(evaluate(shown.handle.page(), u"typeof qt"_s).toString(), u"undefined"_s);
}

void TestUnreadCount::valuesThatAreNoCountAreRefused_data() {
    QTest::addColumn<QString>("call");
    const QStringList values{u"-1"_s,    u"2.5"_s, u"NaN"_s,       u"Infinity"_s, u"2147483648"_s,
                             u"1e300"_s, u"'3'"_s, u"null"_s,      u"true"_s,     u"[3]"_s,
                             u"({})"_s,  u"5n"_s,  u"-Infinity"_s, u"1e-9"_s,     u"'abc'"_s};
    for (const QString &value : values)
        QTest::addRow("setAppBadge(%s)", qPrintable(value)) << u"navigator.setAppBadge(%1)"_s.arg(value);
    // The page may tell the application's world anything without the badge calls; it cannot reach
    // the channel itself.
    const QStringList told{u"'3'"_s, u"-1"_s,           u"2.5"_s,  u"null"_s,
                           u"[3]"_s, u"({count: 3})"_s, u"1e10"_s, u"true"_s};
    for (const QString &detail : told)
        QTest::addRow("count %s told directly", qPrintable(detail)) << toldDirectly(u"count"_s, detail);
    QTest::addRow("the channel from the page's world")
        << u"qt.webChannelTransport.send(JSON.stringify({type: 6, id: 7, object: 'unreadCount',"
           u" method: 'setCount', args: [9]}))"_s;
}

void TestUnreadCount::valuesThatAreNoCountAreRefused() {
    QFETCH(QString, call);
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);
    settled(shown.handle.page(), u"navigator.setAppBadge(5)"_s);
    QTRY_COMPARE(counts(spy), QList<int>{5});

    // Whatever the engine makes of the value, the count stays; a count after it still comes, so
    // the refused one had its turn before.
    settled(shown.handle.page(), call);
    settled(shown.handle.page(), u"navigator.setAppBadge(7)"_s);
    QTRY_COMPARE(counts(spy), (QList<int>{5, 7}));
}

void TestUnreadCount::titleGivesTheCountUntilThePageUsesBadgeCalls_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::newRow("a count in brackets") << u"(3) Inbox"_s << 3;
    QTest::newRow("without a space") << u"(12)Inbox"_s << 12;
    QTest::newRow("above 99") << u"(150) Inbox"_s << 150;
    QTest::newRow("no count: 0") << u"Inbox"_s << 0;
    QTest::newRow("(0)") << u"(0) Inbox"_s << 0;
    QTest::newRow("at the end") << u"Inbox (3)"_s << 0;
    QTest::newRow("after a word") << u"Mail (3) Inbox"_s << 0;
    QTest::newRow("negative") << u"(-3) Inbox"_s << 0;
    QTest::newRow("a fraction") << u"(2.5) Inbox"_s << 0;
    QTest::newRow("not a number") << u"(new) Inbox"_s << 0;
    QTest::newRow("beyond an int") << u"(99999999999) Inbox"_s << 0;
}

void TestUnreadCount::titleGivesTheCountUntilThePageUsesBadgeCalls() {
    QFETCH(QString, title);
    QFETCH(int, count);
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);
    evaluate(shown.handle.page(), u"document.title = '(5) First'"_s);
    QTRY_COMPARE(counts(spy), QList<int>{5});

    evaluate(shown.handle.page(), u"document.title = %1"_s.arg(u"'"_s + title + u"'"_s));
    QTRY_COMPARE(shown.handle.page()->title(), title);
    QTRY_COMPARE(counts(spy), (QList<int>{5, count}));
}

void TestUnreadCount::badgeCallsWinOverTheTitle() {
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QWebEnginePage *page = shown.handle.page();
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);
    evaluate(page, u"document.title = '(3) Inbox'"_s);
    QTRY_COMPARE(counts(spy), QList<int>{3});
    settled(page, u"navigator.setAppBadge(8)"_s);
    QTRY_COMPARE(counts(spy), (QList<int>{3, 8}));

    evaluate(page, u"document.title = '(2) Inbox'"_s);
    QTRY_COMPARE(page->title(), u"(2) Inbox"_s);
    settled(page, u"navigator.clearAppBadge()"_s);
    QTRY_COMPARE(counts(spy), (QList<int>{3, 8, 0}));
    // Also on the service's next page.
    QVERIFY(shown.load(m_service.url(u"/test/untitled?next"_s)));
    evaluate(page, u"document.title = '(4) Inbox'"_s);
    QTRY_COMPARE(page->title(), u"(4) Inbox"_s);
    settled(page, u"navigator.setAppBadge(6)"_s);
    QTRY_COMPARE(counts(spy), (QList<int>{3, 8, 0, 6}));
}

void TestUnreadCount::otherOriginsGetNothing() {
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QWebEnginePage *page = shown.handle.page();
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    evaluate(page, u"document.title = '(3) Inbox'"_s);
    QTRY_COMPARE(counts(spy), QList<int>{3});

    // The same service on another port is another origin; its page keeps the engine's own calls.
    QVERIFY(shown.load(m_service.secondUrl(u"/test/untitled"_s)));
    QCOMPARE(evaluate(page, u"navigator.setAppBadge.toString().includes('[native code]')"_s).toBool(), true);
    QCOMPARE(settled(page, u"navigator.setAppBadge(4)"_s), u"resolved"_s);
    settled(page, u"navigator.clearAppBadge()"_s);
    evaluate(page, toldDirectly(u"count"_s, u"9"_s));
    evaluate(page, toldDirectly(u"flag"_s, u"null"_s));
    evaluate(page, u"document.title = '(9) Elsewhere'"_s);
    QTRY_COMPARE(page->title(), u"(9) Elsewhere"_s);
    QTest::qWait(500);
    QCOMPARE(counts(spy), QList<int>{3});

    // Back on the service's own origin, its page counts again: its title without a count, then
    // its call.
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QTRY_COMPARE(counts(spy), (QList<int>{3, 0}));
    settled(page, u"navigator.setAppBadge(2)"_s);
    QTRY_COMPARE(counts(spy), (QList<int>{3, 0, 2}));
}

void TestUnreadCount::aFrameOfAnotherOriginGetsNothing() {
    ShownHandle shown(m_service.url(u"/"_s));
    shown.show();
    QWebEnginePage *page = shown.handle.page();
    QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QSignalSpy spy(&shown.handle, &platform::BrowserViewHandle::unreadCountChanged);

    // The frame asks as soon as it loads, both ways, then reports that it did.
    const QUrl inFrame = m_service.secondUrl(u"/test/unread-count?badge=6&report=framed"_s);
    evaluate(page, u"const frame = document.createElement('iframe'); frame.src = '%1';"
                   u" document.body.append(frame)"_s.arg(inFrame.toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_service.latestReport(u"framed"_s), u"6"_s, 20000);
    QTest::qWait(500);
    QCOMPARE(counts(spy), QList<int>{});
}

QTEST_MAIN(TestUnreadCount)
#include "tst_unread_count.moc"
