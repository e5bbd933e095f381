/*
 * Drives the download rows, the bar that holds them and the pane around the page with fake
 * downloads and a fake handle, and checks what the user would see. A test sets a download's state
 * or emits one of the handle's signals, then reads texts, visibility and geometry back from the
 * widgets. Rows are tested alone first, then the bar's rules for keeping and dropping them, and
 * last the pane that connects both to the handle.
 */
#include "browser/download.h"
#include "browser_pane.h"
#include "download_bar.h"
#include "download_row.h"
#include "fake_browser_view_handle.h"
#include "fake_download.h"
#include "file_viewer_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::Download;

namespace {

// The texts and visible buttons of a row, as the user reads them.
QStringList shown(const DownloadRow *row) {
    QStringList parts;
    for (const QLabel *label : row->findChildren<QLabel *>()) {
        // Asks whether the label would be visible if the row were, so a row that was never shown
        // can be read as well.
        if (label->isVisibleTo(row) && !label->text().isEmpty())
            parts << label->text();
    }
    for (const QPushButton *button : row->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(row))
            parts << u"["_s + button->accessibleName() + u"]"_s;
    }
    // Labels come first and buttons after, in the order findChildren yields them, so the expected
    // lists have to be written that way.
    return parts;
}

} // namespace

class TestBrowserPane : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowShowsWhatTheUserCanDo_data();
    void rowShowsWhatTheUserCanDo();
    void cancelStopsTheDownload();
    void finishedRowsMakeRoomRunningOnesStay();
    void refusalsAreCounted();
    void closingKeepsRunningDownloads();
    void paneShowsWhatTheHandleReports();
};

void TestBrowserPane::rowShowsWhatTheUserCanDo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("seen");
    using S = Download::State;
    QTest::newRow("running") << u"report.pdf"_s << int(S::InProgress) << qint64(1024 * 1024)
                             << qint64(4 * 1024 * 1024) << QString()
                             << QStringList{u"report.pdf"_s, u"1.0 MB of 4.0 MB"_s, u"[Cancel]"_s};
    // A total of -1 stands for an unknown size: the text has no "of" part, just the 2048 received
    // bytes as 2048 / 1024 = 2.0 kB.
    QTest::newRow("running, size unknown")
        << u"report.pdf"_s << int(S::InProgress) << qint64(2048) << qint64(-1) << QString()
        << QStringList{u"report.pdf"_s, u"2.0 kB"_s, u"[Cancel]"_s};
    QTest::newRow("completed") << u"report.pdf"_s << int(S::Completed) << qint64(2048) << qint64(2048)
                               << QString()
                               << QStringList{u"report.pdf"_s, u"2.0 kB"_s, u"[Open]"_s,
                                              u"[Show in folder]"_s};
    // The same state and size as the row before, but the name ends in .exe: there is no Open
    // button, and the text says why.
    QTest::newRow("completed program")
        << u"setup.exe"_s << int(S::Completed) << qint64(2048) << qint64(2048) << QString()
        << QStringList{u"setup.exe"_s, u"2.0 kB, a program: open it from its folder if you trust it"_s,
                       u"[Show in folder]"_s};
    // A failed download shows its reason in place of the byte counts and offers no button.
    QTest::newRow("failed") << u"broken.zip"_s << int(S::Failed) << qint64(100) << qint64(1000)
                            << u"The connection was lost. Try again."_s
                            << QStringList{u"broken.zip"_s, u"Failed: The connection was lost. Try again."_s};
    QTest::newRow("cancelled") << u"big.iso"_s << int(S::Cancelled) << qint64(100) << qint64(1000)
                               << QString() << QStringList{u"big.iso"_s, u"Cancelled"_s};
}

void TestBrowserPane::rowShowsWhatTheUserCanDo() {
    QFETCH(QString, name);
    QFETCH(int, state);
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, failure);
    QFETCH(QStringList, seen);
    FakeDownload download(name);
    // Set before the row exists, so the row must read the present state when it is made and not
    // wait for a change.
    download.set(static_cast<Download::State>(state), received, total, failure);
    DownloadRow row(&download);
    QCOMPARE(shown(&row), seen);
}

void TestBrowserPane::cancelStopsTheDownload() {
    FakeDownload download(u"big.iso"_s);
    DownloadRow row(&download);
    auto *cancel = row.findChild<QPushButton *>();
    // Confirms that the one button found is Cancel before it is clicked.
    QCOMPARE(cancel->accessibleName(), u"Cancel"_s);
    row.show();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(download.state(), Download::State::Cancelled);
    // The same row has followed the change: the byte counts and the button are gone without a new
    // row being made.
    QCOMPARE(shown(&row), (QStringList{u"big.iso"_s, u"Cancelled"_s}));
}

void TestBrowserPane::finishedRowsMakeRoomRunningOnesStay() {
    DownloadBar bar;
    QList<FakeDownload *> downloads;
    // With room for five rows this makes eight downloads, file0 to file7, three more than fit.
    for (int i = 0; i < DownloadBar::mostRows + 3; ++i) {
        auto *download = new FakeDownload(u"file%1"_s.arg(i));
        // The bar owns the downloads, so they live as long as the rows that show them.
        download->setParent(&bar);
        // The first two keep running; the others are done.
        if (i >= 2)
            download->set(Download::State::Completed, 10, 10);
        downloads << download;
        bar.add(download);
    }
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.rows().size(), DownloadBar::mostRows);
    QStringList names;
    for (DownloadRow *row : bar.rows())
        names << row->accessibleName();
    // The oldest finished row gives way each time: file5 pushes out file2, file6 file3 and file7
    // file4. The running file0 and file1 are older still but stay.
    QCOMPARE(names, (QStringList{u"file0"_s, u"file1"_s, u"file5"_s, u"file6"_s, u"file7"_s}));
}

void TestBrowserPane::refusalsAreCounted() {
    DownloadBar bar;
    QVERIFY(bar.isHidden());
    bar.showRefused(1);
    QVERIFY(!bar.isHidden());
    // Searches anew at each call, as the text changes with the count. No match gives an empty
    // string, which fails the comparison.
    auto label = [&] {
        for (const QLabel *l : bar.findChildren<QLabel *>()) {
            if (l->text().contains(u"refused"_s))
                return l->text();
        }
        return QString();
    };
    QCOMPARE(
        label(),
        u"A download the page started on its own was refused. Click on the page to allow the next one."_s);
    // The number is the whole count and not an addition: after 1 and then 7 the text says 7, not
    // 8.
    bar.showRefused(7);
    QCOMPARE(
        label(),
        u"7 downloads the page started on its own were refused. Click on the page to allow the next one."_s);
}

void TestBrowserPane::closingKeepsRunningDownloads() {
    DownloadBar bar;
    // Locals are destroyed in reverse order, so the downloads go before the bar, whose rows must
    // bear that.
    FakeDownload running(u"running.bin"_s);
    FakeDownload done(u"done.bin"_s);
    done.set(Download::State::Completed, 1, 1);
    bar.add(&running);
    bar.add(&done);
    QCOMPARE(bar.rows().size(), 2);
    bar.dismiss();
    QVERIFY(bar.isHidden());
    // The finished row is dropped, while the running one is kept in the hidden bar.
    QCOMPARE(bar.rows().size(), 1);
    QCOMPARE(bar.rows().first()->accessibleName(), u"running.bin"_s);
    FakeDownload next(u"next.bin"_s);
    bar.add(&next);
    QVERIFY(!bar.isHidden());
    // The new download brings the bar back with the row that was kept, so 1 + 1 = 2.
    QCOMPARE(bar.rows().size(), 2);
}

void TestBrowserPane::paneShowsWhatTheHandleReports() {
    QStringList log;
    FakeBrowserViewHandle handle(log);
    auto *page = new QWidget;
    BrowserPane pane(handle, page);
    pane.resize(800, 600);
    pane.show();
    auto *fileViewer = pane.findChild<FileViewerBar *>();
    auto *downloads = pane.findChild<DownloadBar *>();
    // Ends the test if either bar is missing, before the pointers are used.
    QVERIFY(fileViewer && downloads);
    QVERIFY(!fileViewer->isVisible());
    QVERIFY(!downloads->isVisible());
    // Hidden bars take no room, so the page has the pane's full 600.
    QCOMPARE(page->height(), 600);

    // A file in the engine's viewer: Back above the page goes back.
    Q_EMIT handle.fileViewerShown(true);
    QVERIFY(fileViewer->isVisible());
    QTest::mouseClick(fileViewer->findChild<QPushButton *>(), Qt::LeftButton);
    QTRY_COMPARE(log.filter(u"back"_s).size(), 1);
    Q_EMIT handle.fileViewerShown(false);
    QVERIFY(!fileViewer->isVisible());

    // A download: its row in the bar below the page, which makes room for it.
    FakeDownload download(u"report.pdf"_s);
    Q_EMIT handle.downloadStarted(&download);
    QVERIFY(downloads->isVisible());
    QCOMPARE(downloads->rows().size(), 1);
    // Waited for, as the layout may be redone only in the event loop. QRect's bottom is the last
    // row inside it, so a page 560 high from 0 ends at 559 and lies above a bar that starts at
    // 560.
    QTRY_VERIFY(page->geometry().bottom() < downloads->geometry().top());
}

QTEST_MAIN(TestBrowserPane)
#include "tst_browser_pane.moc"
