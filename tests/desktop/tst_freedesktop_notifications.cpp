// The desktop's notification service reached over D-Bus, with a fake service on a private bus.
#include "desktop/qt/freedesktop_notifications.h"
#include "fake_notification_service.h"
#include "private_session_bus.h"
#include "run_task.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Four different pixels, so that swapped channels, rows or columns each change the bytes sent. The
// last one's alpha of 128 shows as 80 in hex.
QImage twoByTwo() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, QColor(255, 255, 255, 128));
    return image;
}

} // namespace

// Each case, and each row of a case, gets a fake service and a notifications object of its own, so
// ids and recorded calls do not carry over. The object under test talks to the service over the
// bus, and the cases compare what the service recorded with what the object returned or signalled.
class TestFreedesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheNoticeAsTheApplication();
    void iconGoesAsImageData();
    void bodyIsTextWhereTheServiceReadsMarkup_data();
    void bodyIsTextWhereTheServiceReadsMarkup();
    void replacesTheNotificationItIsGiven();
    void closeAsksTheService();
    void theDesktopsAnswersAreReported_data();
    void theDesktopsAnswersAreReported();
    void withoutAServiceThereIsNone();

private:
    // Runs the task to its end, so once this returns with an id the service has recorded the
    // notice and the cases can read it without waiting. The default notice has no icon, and a
    // `replacing` of 0 asks for a new notification.
    std::optional<quint32> show(platform::DesktopNotice notice = {u"Meeting"_s, u"Starts in 5 minutes"_s, {}},
                                quint32 replacing = 0) {
        return runTask(m_notifications->show(std::move(notice), replacing));
    }

    std::unique_ptr<FakeNotificationService> m_service;
    std::unique_ptr<platform::FreedesktopNotifications> m_notifications;
};

void TestFreedesktopNotifications::init() {
    // The service is started before the object under test is built, so the bus already has it when
    // the object looks for one.
    m_service = std::make_unique<FakeNotificationService>();
    QVERIFY(m_service->start());
    m_notifications = std::make_unique<platform::FreedesktopNotifications>();
}

void TestFreedesktopNotifications::cleanup() {
    // The client goes first, while the service it talks to is still there.
    m_notifications.reset();
    m_service.reset();
}

void TestFreedesktopNotifications::showsTheNoticeAsTheApplication() {
    const std::optional<quint32> id = show();
    QCOMPARE(m_service->notified.size(), 1);
    const FakeNotificationService::Notification &sent = m_service->notified.constFirst();
    // The id comes from the service's answer, so it has to match the one the service recorded for
    // this notice.
    QCOMPARE(id, std::optional<quint32>(sent.id));
    QCOMPARE(sent.appName, u"Service Window"_s);
    QCOMPARE(sent.summary, u"Meeting"_s);
    QCOMPARE(sent.body, u"Starts in 5 minutes"_s);
    QCOMPARE(sent.replacesId, 0u);
    QCOMPARE(sent.hints.value(u"desktop-entry"_s).toString(), u"service-window"_s);
    QCOMPARE(sent.actions.value(0), u"default"_s);
    // The list holds a key and its label for each action, so two strings are one action.
    QCOMPARE(sent.actions.size(), 2);
    // Without an icon of the page's, none goes as image data (the desktop entry's shows).
    QVERIFY(!sent.hints.contains(u"image-data"_s));
}

void TestFreedesktopNotifications::iconGoesAsImageData() {
    show({u"Meeting"_s, {}, twoByTwo()});
    // value(0) gives an empty notification if none arrived, and the checks below then fail instead
    // of reading past the end of the list.
    const FakeNotificationService::Icon icon = m_service->notified.value(0).icon;
    QCOMPARE(icon.width, 2);
    QCOMPARE(icon.height, 2);
    // Two pixels of four bytes, with no padding after them.
    QCOMPARE(icon.rowStride, 8);
    QVERIFY(icon.hasAlpha);
    QCOMPARE(icon.bitsPerSample, 8);
    QCOMPARE(icon.channels, 4);
    // Red, green, blue, then half-transparent white: RGBA, row by row.
    QCOMPARE(icon.pixels.toHex(), QByteArray("ff0000ff00ff00ff0000ffffffffff80"));
}

void TestFreedesktopNotifications::bodyIsTextWhereTheServiceReadsMarkup_data() {
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain text") << QStringList{u"actions"_s, u"body"_s} << u"<b>1 & 2</b>"_s;
    // Only a service that announces body-markup reads tags, so only there is the text escaped.
    // Escaped for a plain one, the user would see the entities themselves.
    QTest::newRow("markup") << QStringList{u"actions"_s, u"body"_s, u"body-markup"_s}
                            << u"&lt;b&gt;1 &amp; 2&lt;/b&gt;"_s;
}

void TestFreedesktopNotifications::bodyIsTextWhereTheServiceReadsMarkup() {
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    // Set before the notice is shown, as the body depends on what the service announces.
    m_service->capabilities = capabilities;
    show({u"Meeting"_s, u"<b>1 & 2</b>"_s, {}});
    QCOMPARE(m_service->notified.value(0).body, body);
}

void TestFreedesktopNotifications::replacesTheNotificationItIsGiven() {
    const std::optional<quint32> first = show();
    QVERIFY(first);
    const std::optional<quint32> second = show({u"Meeting"_s, u"Starts now"_s, {}}, *first);
    QCOMPARE(m_service->notified.value(1).replacesId, *first);
    // A replaced notification keeps its id, so the caller can go on using the one it has.
    QCOMPARE(second, first);
}

void TestFreedesktopNotifications::closeAsksTheService() {
    const std::optional<quint32> id = show();
    QVERIFY(id);
    m_notifications->close(*id);
    // close gives no result to wait for, so the request is polled for on the service's side.
    QTRY_COMPARE(m_service->closeRequests, QList<uint>{*id});
}

void TestFreedesktopNotifications::theDesktopsAnswersAreReported_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("clicked") << u"default"_s << QStringList{u"activated"_s};
    // Only the default action counts as a click on the notice. Any other key is expected to be
    // passed over in silence.
    QTest::newRow("another action") << u"reply"_s << QStringList{};
    QTest::newRow("dismissed") << u"dismissed"_s << QStringList{u"closed"_s};
    QTest::newRow("expired") << u"expired"_s << QStringList{u"closed"_s};
}

void TestFreedesktopNotifications::theDesktopsAnswersAreReported() {
    QFETCH(QString, answer);
    QFETCH(QStringList, reported);
    const std::optional<quint32> id = show();
    QVERIFY(id);
    QStringList heard;
    // The name is noted before the id is compared: a failed QCOMPARE only leaves the lambda, and
    // the signal is still counted in `heard`.
    connect(m_notifications.get(), &platform::DesktopNotifications::activated, this, [&](quint32 of) {
        heard << u"activated"_s;
        QCOMPARE(of, *id);
    });
    connect(m_notifications.get(), &platform::DesktopNotifications::closed, this, [&](quint32 of) {
        heard << u"closed"_s;
        QCOMPARE(of, *id);
    });
    // The number is the close reason sent with the signal: 2 for dismissed by the user, 1 for
    // expired. Both are expected as the same closed signal.
    if (answer == u"dismissed"_s)
        m_service->closeOnDesktop(*id, 2);
    else if (answer == u"expired"_s)
        m_service->closeOnDesktop(*id, 1);
    else
        m_service->invokeAction(*id, answer);
    // A round trip over the bus after the answer: it has arrived by then.
    show();
    // For the reply row the expected list is empty, which proves something only because the round
    // trip above gave a wrong signal the time to arrive.
    QCOMPARE(heard, reported);
}

void TestFreedesktopNotifications::withoutAServiceThereIsNone() {
    m_service->stop();
    // With no service on the bus the task still has to finish, with no id, so the caller is not
    // left waiting.
    QCOMPARE(show(), std::nullopt);
}

// A main of its own in place of QTEST_MAIN, because the private bus has to be there before the
// application object can reach a session bus. Declared first, the bus is also destroyed last.
int main(int argc, char **argv) {
    PrivateSessionBus bus;
    QGuiApplication application(argc, argv);
    // Stops the run with one clear message, where otherwise case after case would fail without a
    // bus.
    if (bus.address().isEmpty())
        qFatal("dbus-daemon did not start");
    TestFreedesktopNotifications test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_freedesktop_notifications.moc"
