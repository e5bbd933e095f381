// Downloads from real pages of the local service on the real engine, into the user's download
// folder.
#include "browser/download.h"
#include "browser/qt/popup_window.h"
#include "browser/qt/popup_windows.h"
#include "browser_pane.h"
#include "download_bar.h"
#include "download_row.h"
#include "engine_page.h"
#include "file_viewer_bar.h"
#include "local_service.h"
#include "url_catcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using platform::Download;

// Lets a QVariant carry the pointer, which is how clickDownload gets the Download out of the spy's
// recorded arguments.
Q_DECLARE_METATYPE(platform::Download *)

namespace {

// What the service sends for a download of this size: byte i is i mod 251.
QByteArray served(qint64 size) {
    // The bytes can start uninitialized because the loop writes each of them; a size of 0 gives an
    // empty array. Byte 250 is 250 and byte 251 is 0 again. As 251 is prime, a block saved at the
    // wrong place shows: a shift of 4096 bytes changes the values, since 4096 mod 251 is 80.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

QString downloadFolder() {
    // Follows HOME, so it gives the test's own folder only once initTestCase() has set that
    // variable.
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// Every file under the folder, hidden ones too, relative to it.
QStringList filesIn(const QString &folder) {
    QStringList files;
    // Hidden files count so that a partial download under a dotted name would be noticed as a
    // leftover. A folder that does not exist gives an empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. Expected lists must be written in this sorted order, where
    // "report (1).pdf" comes before "report.pdf" because a space sorts before a dot.
    files.sort();
    return files;
}

// The page as the window shows it, with the download bar and the Back bar beside it.
QWidget *withBars(platform::BrowserViewHandle &handle, QWidget *view) {
    return new BrowserPane(handle, view);
}

QByteArray contentOf(const QString &path) {
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one, so a test that expects no bytes
    // must also check with filesIn that the file is there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test shows a page in a window with the bars, starts a download by a real mouse click or by
// script, and follows the Download it gets from the downloadStarted signal. What counts in the end
// is the folder: which files it holds and whether their bytes equal served(). The local service
// and the URL catcher are shared by all tests, so a test that changes the service has to put it
// back, while init() clears the folder before each one.
class TestDownloads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void clickedDownloadsAreSavedAsServed_data();
    void clickedDownloadsAreSavedAsServed();
    void anExistingFileIsNeverOverwritten();
    void severalDownloadsAtOnceEachGetARow();
    void cancelledSlowDownloadLeavesNothing();
    void lostConnectionFailsAndLeavesNothing_data();
    void lostConnectionFailsAndLeavesNothing();
    void releasingDuringADownloadLeavesNothing();
    void aDownloadFolderThatCannotBeMadeIsReported();
    void downloadsThePageStartsOnItsOwnAreLimited();
    void aClickInAPopupAllowsItsDownload();
    void pdfShowsInTheWindowAndBackReturns();
    void aPageThatCallsItselfAFileGetsNoBack();

private:
    QUrl downloadUrl(const QString &name, qint64 size, const QString &more = {}) const;
    // Puts a link to `url` on the page and clicks it as the user would; the download it started.
    Download *clickDownload(ShownHandle &shown, const QUrl &url, const QString &attributes = {});

    LocalService m_service;
    // Receives the https and file addresses that would otherwise be opened by the system, so a
    // test can compare them and no program starts.
    std::unique_ptr<UrlCatcher> m_system;
};

void TestDownloads::initTestCase() {
    // Done before any spy is made, since QSignalSpy can record an argument only if its type is
    // registered.
    qRegisterMetaType<platform::Download *>();
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qputenv("HOME", QFile::encodeName(m_service.home()));
    m_system = std::make_unique<UrlCatcher>(QStringList{u"https"_s, u"file"_s});
}

void TestDownloads::init() {
    // The engine prints this when a profile is destroyed while a page still uses it, so each test
    // also checks the order of teardown. The setting ends with each test function and must be made
    // anew here.
    QTest::failOnWarning(QRegularExpression(u"Release of profile requested"_s));
    // The two calls cover both things that can stand at this path. removeRecursively() takes a
    // folder and does nothing to a plain file; QFile::remove() then takes the file that
    // aDownloadFolderThatCannotBeMadeIsReported may leave if it fails early. Each test thus starts
    // with no download folder at all.
    QDir(downloadFolder()).removeRecursively();
    QFile::remove(downloadFolder());
}

void TestDownloads::cleanup() {
    m_system->urls.clear();
}

QUrl TestDownloads::downloadUrl(const QString &name, qint64 size, const QString &more) const {
    QUrlQuery query;
    // Encoded by hand first, because QUrlQuery takes its items as already encoded and a raw & in a
    // name would otherwise split the query. For example, ../../.bashrc becomes ..%2F..%2F.bashrc.
    query.addQueryItem(u"name"_s, QString::fromLatin1(QUrl::toPercentEncoding(name)));
    query.addQueryItem(u"size"_s, QString::number(size));
    QUrl url = m_service.url(u"/test/download"_s);
    // The extra text is appended as it is, so it must start with & and be encoded already. Strict
    // mode keeps the parser from repairing it.
    url.setQuery(query.toString(QUrl::FullyEncoded) + more, QUrl::StrictMode);
    return url;
}

// Uses a mouse event on the view's input widget instead of the script's click(), because the limit
// on automatic downloads depends on the user's own clicks. Returns null if no download starts
// within 20 seconds. Callers keep the result in a QPointer, as the Download may be destroyed
// before they are done with it.
Download *TestDownloads::clickDownload(ShownHandle &shown, const QUrl &url, const QString &attributes) {
    // Made before the click so that the signal cannot slip by. It is new for each call, so its
    // first entry belongs to this click.
    QSignalSpy started(&shown.handle, &platform::BrowserViewHandle::downloadStarted);
    evaluate(shown.handle.page(),
             u"document.body.insertAdjacentHTML('afterbegin', '<a id=\"link\" %1 href=\"%2\""
             u" style=\"display:block;width:300px;height:80px\">download</a>')"_s.arg(
                 attributes, url.toString(QUrl::FullyEncoded)));
    const QPoint at = centreOf(shown.handle.page(), u"link"_s);
    // The position is already known, so the id can be freed. Tests call this several times on one
    // page, and each new link has to be the only "link".
    evaluate(shown.handle.page(), u"document.getElementById('link').id = 'clicked'"_s);
    QTest::mouseClick(shown.input(), Qt::LeftButton, {}, at);
    if (!started.wait(20000))
        return nullptr;
    return started.first().first().value<Download *>();
}

void TestDownloads::clickedDownloadsAreSavedAsServed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("saved");
    QTest::newRow("attachment") << u"report.txt"_s << qint64(4096) << QString() << QString()
                                << u"report.txt"_s;
    // Served to be shown in the page: only the link's attribute makes it a download.
    QTest::newRow("<a download>") << u"notes.txt"_s << qint64(1024) << u"&inline=1&type=text/plain"_s
                                  << u"download=\"notes.txt\""_s << u"notes.txt"_s;
    QTest::newRow("five megabytes") << u"large.bin"_s << qint64(5'000'000) << QString() << QString()
                                    << u"large.bin"_s;
    QTest::newRow("empty") << u"empty.txt"_s << qint64(0) << QString() << QString() << u"empty.txt"_s;
    // Only the last part of the path may survive, and without its leading dot, so the file neither
    // leaves the folder nor is hidden in it.
    QTest::newRow("path outside the folder")
        << u"../../.bashrc"_s << qint64(100) << QString() << QString() << u"bashrc"_s;
    // CON is a reserved device name on Windows, even with an ending; the underscore makes it an
    // ordinary file name.
    QTest::newRow("device name") << u"CON.txt"_s << qint64(100) << QString() << QString() << u"_CON.txt"_s;
    // The name has 996 + 4 = 1000 characters and the saved one 196 + 4 = 200: the stem is cut and
    // the ending is kept.
    QTest::newRow("1000 characters") << QString(996, u'x') + u".txt"_s << qint64(100) << QString()
                                     << QString() << QString(196, u'x') + u".txt"_s;
}

void TestDownloads::clickedDownloadsAreSavedAsServed() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, more);
    QFETCH(QString, attributes);
    QFETCH(QString, saved);
    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QPointer<Download> download = clickDownload(shown, downloadUrl(name, size, more), attributes);
    QVERIFY(download);
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), Download::State::Completed, 30000);
    const QString path = QDir(downloadFolder()).filePath(saved);
    QCOMPARE(download->filePath(), path);
    QCOMPARE(download->receivedBytes(), size);
    // Comparing the whole list also proves that no partial file is left beside the finished one,
    // and for the empty download that the file exists at all.
    QCOMPARE(filesIn(downloadFolder()), QStringList{saved});
    QVERIFY(contentOf(path) == served(size));
    // Nothing was written beside or above the folder.
    QVERIFY(!QFileInfo::exists(QDir(m_service.home()).filePath(u".bashrc"_s)));
    QVERIFY(!QFileInfo::exists(QDir(downloadFolder()).filePath(u"../.bashrc"_s)));
}

void TestDownloads::anExistingFileIsNeverOverwritten() {
    // init() has removed the folder, so it has to be made before a file can be put there.
    QDir().mkpath(downloadFolder());
    const QString existing = QDir(downloadFolder()).filePath(u"report.pdf"_s);
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's own file");
    file.close();

    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    // In the first round only report.pdf is taken, so the download becomes (1). In the second
    // round (1) is taken as well, so the number has to go on to (2).
    for (const QString &expected : {u"report (1).pdf"_s, u"report (2).pdf"_s}) {
        QPointer<Download> download = clickDownload(shown, downloadUrl(u"report.pdf"_s, 2048));
        QVERIFY(download);
        QTRY_COMPARE_WITH_TIMEOUT(download->state(), Download::State::Completed, 30000);
        QCOMPARE(download->fileName(), expected);
        QVERIFY(contentOf(download->filePath()) == served(2048));
    }
    QCOMPARE(contentOf(existing), QByteArray("the user's own file"));
    QCOMPARE(filesIn(downloadFolder()),
             (QStringList{u"report (1).pdf"_s, u"report (2).pdf"_s, u"report.pdf"_s}));
}

void TestDownloads::severalDownloadsAtOnceEachGetARow() {
    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QList<QPointer<Download>> downloads;
    // Two of the same name at once must not share a file.
    for (const QString &name : {u"slow.bin"_s, u"slow.bin"_s, u"other.bin"_s}) {
        // All three are started before any is waited for, so the second slow.bin has to get its
        // name while the first is still on its way.
        downloads << clickDownload(shown, downloadUrl(name, 600'000, u"&rate=300000"_s));
        QVERIFY(downloads.last());
    }
    auto *bar = shown.frame->findChild<DownloadBar *>();
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->rows().size(), 3);
    // The name is already settled while the downloads run, so it can be checked before they
    // complete.
    QCOMPARE(downloads[1]->fileName(), u"slow (1).bin"_s);
    for (const QPointer<Download> &download : std::as_const(downloads))
        QTRY_COMPARE_WITH_TIMEOUT(download->state(), Download::State::Completed, 30000);
    QCOMPARE(filesIn(downloadFolder()), (QStringList{u"other.bin"_s, u"slow (1).bin"_s, u"slow.bin"_s}));
    for (const QPointer<Download> &download : std::as_const(downloads))
        QVERIFY(contentOf(download->filePath()) == served(600'000));

    // Open and Show in folder hand the file and its folder to the system.
    auto *row = bar->rows().first();
    auto buttons = row->findChildren<QPushButton *>();
    // Finds a button by its accessible name, which does not depend on whether it shows text or an
    // icon. Gives null if the row has no such button.
    auto button = [&](const QString &label) {
        auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                  [&](QPushButton *b) { return b->accessibleName() == label; });
        return found == buttons.cend() ? nullptr : *found;
    };
    QVERIFY(button(u"Open"_s) && button(u"Open"_s)->isVisible());
    QTest::mouseClick(button(u"Open"_s), Qt::LeftButton);
    QTest::mouseClick(button(u"Show in folder"_s), Qt::LeftButton);
    // Compares the full list in order: the file from Open, then the folder itself from Show in
    // folder. The first row belongs to the first download.
    QCOMPARE(m_system->urls, (QList<QUrl>{QUrl::fromLocalFile(downloads[0]->filePath()),
                                          QUrl::fromLocalFile(downloadFolder())}));
    // Closing the bar forgets the finished rows.
    bar->dismiss();
    QVERIFY(!bar->isVisible());
    // The rows may go a little later than the bar is hidden, so this waits where the line before
    // it does not.
    QTRY_VERIFY(bar->rows().isEmpty());
}

void TestDownloads::cancelledSlowDownloadLeavesNothing() {
    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    // Large and slowed down, so that it is still running when it is cancelled.
    QPointer<Download> download =
        clickDownload(shown, downloadUrl(u"slow.bin"_s, 20'000'000, u"&rate=200000"_s));
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(download->receivedBytes() > 0, 20000);
    QCOMPARE(download->state(), Download::State::InProgress);
    QCOMPARE(download->totalBytes(), qint64(20'000'000));
    // Shows that there was something on disk to clean up; without it the empty folder at the end
    // would prove nothing.
    QVERIFY(!filesIn(downloadFolder()).isEmpty());
    download->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), Download::State::Cancelled, 10000);
    // Waited for apart from the state, because the file may disappear only after the state has
    // changed.
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloadFolder()), QStringList(), 10000);
}

void TestDownloads::lostConnectionFailsAndLeavesNothing_data() {
    QTest::addColumn<QString>("more");
    QTest::addColumn<bool>("stopService");
    // In the first row the address itself tells the service to break off, and the test just waits.
    // In the second the test stops the service once bytes have arrived.
    QTest::newRow("the server drops the connection") << u"&drop=300000"_s << false;
    QTest::newRow("the service goes away") << u"&rate=200000"_s << true;
}

void TestDownloads::lostConnectionFailsAndLeavesNothing() {
    QFETCH(QString, more);
    QFETCH(bool, stopService);
    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QPointer<Download> download = clickDownload(shown, downloadUrl(u"broken.zip"_s, 1'000'000, more));
    QVERIFY(download);
    if (stopService) {
        // The service may go away only after the transfer has begun, or this would test a failed
        // connection instead of a lost one.
        QTRY_VERIFY_WITH_TIMEOUT(download->receivedBytes() > 0, 20000);
        QVERIFY(m_service.stopListening());
    }
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), Download::State::Failed, 30000);
    // Later tests use the same service. It listens again before the remaining checks, so a failure
    // in one of those does not leave it stopped.
    if (stopService)
        QVERIFY(m_service.resumeListening());
    QVERIFY2(download->failure().contains(u"Try again"_s), qPrintable(download->failure()));
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloadFolder()), QStringList(), 10000);
    // The page and the engine go on.
    QCOMPARE(evaluate(shown.handle.page(), u"1 + 1"_s).toInt(), 2);
}

void TestDownloads::releasingDuringADownloadLeavesNothing() {
    // On the heap so that the test can destroy the window in the middle and still look at the
    // folder afterwards.
    auto shown = std::make_unique<ShownHandle>();
    shown->show(withBars);
    QVERIFY(shown->load(m_service.url(u"/test/popup-target"_s)));
    QPointer<Download> download =
        clickDownload(*shown, downloadUrl(u"quitting.bin"_s, 20'000'000, u"&rate=200000"_s));
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(download->receivedBytes() > 0, 20000);
    // The handle is released before the window is destroyed, while the download is still running.
    // The warning watched for in init() would fail the test if a page outlived its profile.
    runTask(shown->handle.release());
    shown.reset();
    // The QPointer turns null by itself, which shows that the Download was destroyed with the
    // window.
    QVERIFY(download.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloadFolder()), QStringList(), 10000);
}

void TestDownloads::aDownloadFolderThatCannotBeMadeIsReported() {
    // A file where the folder should be.
    QFile blocker(downloadFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ShownHandle shown;
    shown.show(withBars);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QPointer<Download> download = clickDownload(shown, downloadUrl(u"report.txt"_s, 100));
    QVERIFY(download);
    // Compared without waiting: the download has to be marked as failed by the time clickDownload
    // returns it.
    QCOMPARE(download->state(), Download::State::Failed);
    QVERIFY2(download->failure().contains(QDir::toNativeSeparators(downloadFolder())),
             qPrintable(download->failure()));
    // The name is still known although nothing was saved.
    QCOMPARE(download->fileName(), u"report.txt"_s);
    QVERIFY(QFileInfo(downloadFolder()).isFile());
    QVERIFY(blocker.remove());
}

void TestDownloads::downloadsThePageStartsOnItsOwnAreLimited() {
    ShownHandle shown;
    shown.show(withBars);
    // Both spies are made before the page loads, so the counts below cover everything it starts or
    // has refused.
    QSignalSpy started(&shown.handle, &platform::BrowserViewHandle::downloadStarted);
    QSignalSpy refused(&shown.handle, &platform::BrowserViewHandle::automaticDownloadsRefused);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    // A storm: the page clicks its own download links, one after the other.
    evaluate(
        shown.handle.page(),
        u"for (let i = 0; i < 5; ++i) setTimeout(() => { const a = document.createElement('a');"
        u" a.href = '/test/download?name=storm' + i + '.txt&size=10'; a.download = ''; a.click(); }, i * 300)"_s);
    // The clicks come from script at 0, 300, 600, 900 and 1200 ms. The first goes through and the
    // other four are refused, and waiting for the fourth refusal means that all five have been
    // decided.
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 4, 60000);
    QCOMPARE(started.size(), 1);
    // The signal carries a running total, so the last one says 4, not 1.
    QCOMPARE(refused.last().first().toInt(), 4);
    auto *bar = shown.frame->findChild<DownloadBar *>();
    QVERIFY(bar->isVisible());
    // The user's click allows the next one.
    QPointer<Download> clicked = clickDownload(shown, downloadUrl(u"wanted.txt"_s, 10));
    QVERIFY(clicked);
    QTRY_COMPARE_WITH_TIMEOUT(clicked->state(), Download::State::Completed, 20000);
    // Only the first of the page's own files and the clicked one may be there; storm1 to storm4
    // must have left nothing.
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloadFolder()), (QStringList{u"storm0.txt"_s, u"wanted.txt"_s}),
                              10000);
}

void TestDownloads::aClickInAPopupAllowsItsDownload() {
    ShownHandle shown;
    shown.show(withBars);
    runTask(shown.handle.setPopupWindowPolicy(0));
    QSignalSpy started(&shown.handle, &platform::BrowserViewHandle::downloadStarted);
    QSignalSpy refused(&shown.handle, &platform::BrowserViewHandle::automaticDownloadsRefused);
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QWebEnginePage *page = shown.handle.page();
    evaluate(page, u"document.body.insertAdjacentHTML('afterbegin', '<button id=\"open\""
                   u" style=\"display:block;width:300px;height:80px\">open</button>');"
                   u" document.getElementById('open').onclick ="
                   u" () => window.open('/test/popup-target?popup', 'popup', 'width=500,height=400')"_s);
    // A real click, since a window opened without one can be held back as an unasked pop-up.
    QTest::mouseClick(shown.input(), Qt::LeftButton, {}, centreOf(page, u"open"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shown.handle.popups()->windows().size(), 1, 10000);
    // A QPointer, as the pop-up belongs to the handle and not to the test.
    QPointer<platform::PopupWindow> popup = shown.handle.popups()->windows().first();
    // The page's own two downloads: the first goes, the second is refused.
    evaluate(page, u"for (let i = 0; i < 2; ++i) setTimeout(() => { const a = document.createElement('a');"
                   u" a.href = '/test/download?name=own' + i + '.txt&size=10'; a.download = ''; a.click(); },"
                   u" i * 300)"_s);
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 20000);
    QCOMPARE(started.size(), 1);
    // On a busy machine the two requests may reach the engine in either order.
    const QString ownSaved = started.first().first().value<Download *>()->filePath();

    // The user's click in the pop-up allows the pop-up's download.
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // A new window can report a complete document before its real address has loaded. Checking for
    // ?popup as well makes sure that the link is put into the final page and not into one about to
    // be replaced.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(popup->page(), u"document.readyState === 'complete' && location.search === '?popup'"_s)
            .toBool(),
        10000);
    QVERIFY(waitForFrame(popup->page()));
    evaluate(popup->page(), u"document.body.insertAdjacentHTML('afterbegin', '<a id=\"link\" href=\"%1\""
                            u" style=\"display:block;width:300px;height:80px\">download</a>')"_s.arg(
                                downloadUrl(u"from-popup.txt"_s, 10).toString(QUrl::FullyEncoded)));
    QTest::mouseClick(inputOf(popup), Qt::LeftButton, {}, centreOf(popup->page(), u"link"_s));
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 20000);
    // Still one refusal: the click in the pop-up allowed its download although the opener had used
    // up its own allowance.
    QCOMPARE(refused.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(downloadFolder()),
                              (QStringList{u"from-popup.txt"_s, QFileInfo(ownSaved).fileName()}), 10000);
}

void TestDownloads::pdfShowsInTheWindowAndBackReturns() {
    ShownHandle shown;
    shown.show(withBars);
    // Stays empty to the end of the test: a PDF shown in the window must not also count as a
    // download.
    QSignalSpy started(&shown.handle, &platform::BrowserViewHandle::downloadStarted);
    QSignalSpy viewer(&shown.handle, &platform::BrowserViewHandle::fileViewerShown);
    const QUrl page = m_service.url(u"/test/popup-target"_s);
    QVERIFY(shown.load(page));
    auto *bar = shown.frame->findChild<FileViewerBar *>();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    // A link to the PDF, clicked.
    evaluate(shown.handle.page(),
             u"document.body.insertAdjacentHTML('afterbegin', '<a id=\"pdf\""
             u" href=\"/test/sample.pdf\" style=\"display:block;height:80px\">PDF</a>')"_s);
    QTest::mouseClick(shown.input(), Qt::LeftButton, {}, centreOf(shown.handle.page(), u"pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.size(), 1, 20000);
    QCOMPARE(viewer.first().first().toBool(), true);
    // The page keeps the document's own address while the viewer shows it.
    QCOMPARE(shown.handle.page()->url(), m_service.url(u"/test/sample.pdf"_s));
    QVERIFY(bar->isVisible());
    // The engine's viewer: its dark toolbar along the top, the document's white page under it.
    QImage shot;
    // Judges by the screen's pixels, which also shows that the viewer was really painted. One
    // point in every 8 by 8 pixels is enough: in a view 1000 pixels wide, the top 48 pixels give 6
    // rows of 125 points. The shot is kept outside the lambda so that the one that passed can be
    // saved afterwards.
    auto viewerOnScreen = [&] {
        shot = shown.frame->screen()->grabWindow(0).toImage();
        const QWidget *view = shown.handle.view();
        // Clipped to the screenshot, so no pixel outside it is asked for. Global positions are
        // used as image positions, which holds for a screen at the origin with a scale of 1.
        const QRect inside = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) & shot.rect();
        int toolbar = 0;
        int page = 0;
        for (int y = inside.top(); y < inside.bottom(); y += 8) {
            for (int x = inside.left(); x < inside.right(); x += 8) {
                const int lightness = shot.pixelColor(x, y).lightness();
                // Each comparison adds 0 or 1. The `page` counted here hides the address of the
                // same name in the test function.
                toolbar += y < inside.top() + 48 && lightness < 70;
                page += y >= inside.top() + 48 && lightness > 250;
            }
        }
        // Each point stands for 64 pixels, so this asks for more than 3,200 dark pixels in the top
        // strip and more than 96,000 nearly white ones below it.
        return toolbar > 50 && page > 1500;
    };
    QTRY_VERIFY_WITH_TIMEOUT(viewerOnScreen(), 30000);
    shot.save(QDir::current().filePath(u"pdf-in-the-window.png"_s));
    QVERIFY(started.isEmpty());
    QVERIFY(filesIn(downloadFolder()).isEmpty());

    auto *back = bar->findChild<QPushButton *>();
    QVERIFY(back);
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shown.handle.page()->url(), page, 20000);
    // The signal comes a second time, now with false, and that is what hides the bar again.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.size(), 2, 20000);
    QCOMPARE(viewer.last().first().toBool(), false);
    QVERIFY(!bar->isVisible());
}

void TestDownloads::aPageThatCallsItselfAFileGetsNoBack() {
    ShownHandle shown;
    shown.show(withBars);
    QSignalSpy viewer(&shown.handle, &platform::BrowserViewHandle::fileViewerShown);
    QWebEnginePage *page = shown.handle.page();
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    // The script replaces the property only for the page's own scripts. An isolated world such as
    // ApplicationWorld has its own view of the document and still sees the real type, text/html.
    // The base address makes the page count as one of the service's.
    page->setHtml(
        u"<script>Object.defineProperty(document, 'contentType', {value: 'application/pdf'})</script>"_s,
        m_service.url(u"/"_s));
    QVERIFY(finished.wait(20000));
    // Asked among the page's own scripts, to prove that the disguise works before testing that it
    // has no effect.
    QCOMPARE(evaluate(page, u"document.contentType"_s).toString(), u"application/pdf"_s);
    // Asked after the load's questions, so answered after them: the watch asks twice, one after
    // the other, and the first of these may have gone before its first.
    for (int i = 0; i < 3; ++i)
        evaluate(page, u"0"_s, 10000, QWebEngineScript::ApplicationWorld);
    QVERIFY(viewer.isEmpty());
    QVERIFY(!shown.frame->findChild<FileViewerBar *>()->isVisible());
}

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
