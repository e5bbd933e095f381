#include "announcements.h"
#include "download_row.h"
#include "fake_download.h"
#include "recovery_cards.h"
#include "screen_fixture.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::Download;
using Outcome = platform::LoadResult::Outcome;

// What a screen reader is told without a change of focus. Runs on a real display with the
// accessibility bridge on: events reach no one on the offscreen platform.
class TestAnnouncements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void downloadEnd_data();
    void downloadEnd();
    void anotherTryOfTheService();
};

void TestAnnouncements::initTestCase() {
    // Qt's bridge waits for the desktop's accessibility bus, which starts when first asked for.
    QCOMPARE(QProcess::execute(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.a11y.Bus"_s,
                                                u"/org/a11y/bus"_s, u"org.a11y.Bus.GetAddress"_s}),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 15000);
}

void TestAnnouncements::downloadEnd_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("completed") << int(Download::State::Completed)
                               << QStringList{u"Download complete: report.pdf"_s};
    QTest::newRow("failed") << int(Download::State::Failed)
                            << QStringList{u"Download failed: report.pdf: The connection was lost."_s};
    QTest::newRow("cancelled by the user") << int(Download::State::Cancelled) << QStringList{};
}

void TestAnnouncements::downloadEnd() {
    QFETCH(int, state);
    QFETCH(QStringList, told);
    Announcements announcements;
    FakeDownload download(u"report.pdf"_s);
    DownloadRow row(&download);
    row.show();
    download.set(Download::State::InProgress, 100, 2048);
    QCOMPARE(announcements.texts, QStringList{});
    download.set(static_cast<Download::State>(state), 2048, 2048, u"The connection was lost."_s);
    // Told once, however often the row changes after.
    download.set(static_cast<Download::State>(state), 2048, 2048, u"The connection was lost."_s);
    QCOMPARE(announcements.texts, told);
}

void TestAnnouncements::anotherTryOfTheService() {
    Announcements announcements;
    Screen s;
    QTRY_VERIFY(!s.showsPlaceholder());
    Q_EMIT s.handle->loadFinished({Outcome::Unreachable, QUrl(u"https://localhost:8456/user/login"_s), -102,
                                   u"The service refused the connection."_s});
    QTRY_COMPARE_WITH_TIMEOUT(s.log.count(u"reload"_s), 1, 5000);
    // The seconds counted down before it are not.
    QCOMPARE(announcements.texts, QStringList{u"The service refused the connection. Trying again now…"_s});
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
