// The launcher entry's count as docks receive it, on a session bus of the test's own.
#include "desktop/qt/launcher_entry_badge.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The interface the listener subscribes to and the one the Query call is addressed to.
constexpr auto launcherEntry = "com.canonical.Unity.LauncherEntry";

// What a dock reads of one Update signal.
struct Update {
    QString path;
    QString applicationUri;
    // Both values stay QVariants, so that countsOf can check the type sent over the bus and not
    // only the value. They are invalid if the signal did not carry them.
    QVariant count;
    QVariant countVisible;
};

} // namespace

// Listens for the launcher's signal on a connection of its own, as a dock would.
class LauncherListener : public QObject {
    Q_OBJECT

public:
    // The connection has a name of its own, separate from the session bus connection the badge
    // uses, so the signals really pass through the daemon. The destructor closes it by the same
    // name.
    explicit LauncherListener(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, u"launcher listener"_s)) {
        // Empty service and path match any sender and any object. A signal from a wrong path is
        // thus received and marked by countsOf, where a narrower match would just miss it.
        m_bus.connect(QString(), QString(), QString::fromLatin1(launcherEntry), u"Update"_s, this,
                      SLOT(take(QDBusMessage)));
    }
    ~LauncherListener() override { QDBusConnection::disconnectFromBus(u"launcher listener"_s); }

    bool isConnected() const { return m_bus.isConnected(); }
    QDBusConnection &bus() { return m_bus; }

    QList<Update> updates;

Q_SIGNALS:
    void received();

private Q_SLOTS:
    void take(const QDBusMessage &message) {
        const QList<QVariant> arguments = message.arguments();
        Update update{message.path(), arguments.value(0).toString(), {}, {}};
        // With any other number of arguments the count stays invalid, which countsOf marks as
        // wrong.
        if (arguments.size() == 2) {
            // QtDBus delivers a nested map as a QDBusArgument that is still to be unpacked, so
            // toMap() on the variant would give nothing.
            const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1].value<QDBusArgument>());
            update.count = properties.value(u"count"_s);
            update.countVisible = properties.value(u"count-visible"_s);
        }
        updates << update;
        Q_EMIT received();
    }

private:
    QDBusConnection m_bus;
};

// One bus daemon and one listener serve the cases, while each case makes its own badge. What a
// badge sent is read through updatesUntil, which shows one more count and waits for it, so a case
// can also prove that nothing was sent.
class TestLauncherEntryBadge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void countsReachTheLauncher_data();
    void countsReachTheLauncher();
    void whileTheBusIsReachedTheLatestCountGoesOut();
    void aDockThatStartsLaterAsksForTheCount();

private:
    QProcess m_bus;
    std::unique_ptr<LauncherListener> m_listener;
};

void TestLauncherEntryBadge::initTestCase() {
    // --nofork keeps the daemon in the process started here, so terminate() reaches it later.
    // --print-address makes it write the address that is read below.
    m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon (Debian package dbus-daemon) does not start");
    // The address is needed before anything can connect, so this waits for the daemon's first
    // output.
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before anything reaches the session bus: the badge finds this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    m_listener = std::make_unique<LauncherListener>(QString::fromUtf8(address));
    QVERIFY(m_listener->isConnected());
}

void TestLauncherEntryBadge::cleanupTestCase() {
    // The listener closes its connection while the bus still runs.
    m_listener.reset();
    m_bus.terminate();
    m_bus.waitForFinished();
}

// Sends `last` and waits for it: what came before it has all arrived then.
QList<Update> updatesUntil(platform::LauncherEntryBadge &badge, LauncherListener &listener, int last) {
    // `last` must differ from the count shown before it, because a repeated count sends nothing
    // and the wait would run out. After 3, 4, 12 and a `last` of 77 the result holds the first
    // three. If the wait runs out, the result is empty and the listener's list stays as it was.
    badge.showCount(last);
    if (!QTest::qWaitFor(
            [&] { return !listener.updates.isEmpty() && listener.updates.constLast().count == qint64(last); },
            10000))
        return {};
    const QList<Update> updates = listener.updates.mid(0, listener.updates.size() - 1);
    // Emptied, so that the next call returns only what came after this one.
    listener.updates.clear();
    return updates;
}

// Lists the counts received and adds a -1 after each update that has a wrong path, address, type
// or visibility. A count of 3 sent as not visible gives {3, -1}, which matches no expected list.
// The dash and the dot of the desktop file's name are underscores in the path, as D-Bus allows
// only letters, digits and underscores there.
QList<int> countsOf(const QList<Update> &updates) {
    QList<int> counts;
    for (const Update &update : updates) {
        counts << int(update.count.toLongLong());
        // Docks read an int64 and a boolean, for the application's desktop entry.
        if (update.path != u"/com/canonical/unity/launcherentry/service_window_desktop"_s ||
            update.applicationUri != u"application://service-window.desktop"_s ||
            update.count.metaType() != QMetaType::fromType<qlonglong>() ||
            update.countVisible.metaType() != QMetaType::fromType<bool>() ||
            update.countVisible.toBool() != (update.count.toLongLong() > 0))
            counts << -1;
    }
    return counts;
}

void TestLauncherEntryBadge::countsReachTheLauncher_data() {
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("sent");
    QTest::newRow("a count") << QList<int>{3} << QList<int>{3};
    QTest::newRow("counts in a row") << QList<int>{3, 4, 12} << QList<int>{3, 4, 12};
    QTest::newRow("cleared") << QList<int>{3, 0} << QList<int>{3, 0};
    QTest::newRow("above 99, as it is") << QList<int>{150} << QList<int>{150};
    QTest::newRow("the same count once") << QList<int>{3, 3} << QList<int>{3};
    // The case shows 1 before the row's own counts, so this 1 changes nothing.
    QTest::newRow("the count shown already") << QList<int>{1} << QList<int>{};
}

void TestLauncherEntryBadge::countsReachTheLauncher() {
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, sent);
    m_listener->updates.clear();
    platform::LauncherEntryBadge badge(u"service-window.desktop"_s);
    // Waiting for this first count makes sure the badge has reached the bus. Counts shown before
    // that are merged into the latest, and the rows with several counts would fail.
    QCOMPARE(countsOf(updatesUntil(badge, *m_listener, 1)), QList<int>{});
    for (int count : shown)
        badge.showCount(count);
    // 77 is in none of the rows, so it is always a new count and gets sent.
    QCOMPARE(countsOf(updatesUntil(badge, *m_listener, 77)), sent);
}

void TestLauncherEntryBadge::whileTheBusIsReachedTheLatestCountGoesOut() {
    m_listener->updates.clear();
    platform::LauncherEntryBadge badge(u"service-window.desktop"_s);
    // Nothing is shown yet: a first 0 has nothing to clear.
    badge.showCount(0);
    // No event is processed between these calls, so the badge has not reached the bus yet and only
    // the 5 is expected.
    badge.showCount(3);
    badge.showCount(5);
    QTRY_COMPARE(countsOf(m_listener->updates), QList<int>{5});
    // Leaves time for a second signal, which the wait above would not have noticed because it
    // stops at the first match.
    QTest::qWait(200);
    QCOMPARE(countsOf(m_listener->updates), QList<int>{5});
    m_listener->updates.clear();
    platform::LauncherEntryBadge cleared(u"service-window.desktop"_s);
    cleared.showCount(0);
    // Had the 0 been sent, it would have arrived before the 2 and be in this list.
    QCOMPARE(countsOf(updatesUntil(cleared, *m_listener, 2)), QList<int>{});
}

void TestLauncherEntryBadge::aDockThatStartsLaterAsksForTheCount() {
    platform::LauncherEntryBadge badge(u"service-window.desktop"_s);
    // Called for the waiting alone: afterwards 4 is the count the badge holds.
    updatesUntil(badge, *m_listener, 4);
    // Sent without blocking, because the badge lives in this same thread and can answer only while
    // events are processed. It is addressed to the unique name of the process's own session
    // connection.
    const QDBusPendingCall asked = m_listener->bus().asyncCall(
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
                                       u"/com/canonical/unity/launcherentry/service_window_desktop"_s,
                                       QString::fromLatin1(launcherEntry), u"Query"_s));
    QTRY_VERIFY(asked.isFinished());
    const QDBusMessage reply = asked.reply();
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // A string followed by a map from string to variant, the same arguments the Update signal
    // carries.
    QCOMPARE(reply.signature(), u"sa{sv}"_s);
    QCOMPARE(reply.arguments().value(0).toString(), u"application://service-window.desktop"_s);
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(1).value<QDBusArgument>());
    QCOMPARE(properties.value(u"count"_s), QVariant(qint64(4)));
    QCOMPARE(properties.value(u"count-visible"_s), QVariant(true));
}

// No windows are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLauncherEntryBadge)
#include "tst_launcher_entry_badge.moc"
