// A page closing its own window (window.close()), as the engine allows it, on a real page of the
// local service.
#include "engine_page.h"
#include "local_service.h"

#include <QFile>

using namespace Qt::StringLiterals;

class TestPageClosesWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void closeOnAClick_data();
    void closeOnAClick();
    void closeFromAScript();
    void beingClosedIsNotClosingItself();

private:
    LocalService m_service;
};

void TestPageClosesWindow::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

void TestPageClosesWindow::closeOnAClick_data() {
    QTest::addColumn<int>("pagesBefore");
    QTest::addColumn<bool>("closes");
    QTest::newRow("the only page in its history") << 0 << true;
    QTest::newRow("after another page") << 1 << false;
}

void TestPageClosesWindow::closeOnAClick() {
    QFETCH(int, pagesBefore);
    QFETCH(bool, closes);
    ShownHandle shown;
    shown.show();
    if (pagesBefore > 0)
        QVERIFY(shown.load(m_service.url(u"/test/untitled"_s)));
    QVERIFY(shown.load(m_service.url(u"/test/window-close"_s)));
    QSignalSpy closeRequested(&shown.handle, &platform::BrowserViewHandle::closeRequested);
    const QPoint button = centreOf(shown.handle.page(), u"close"_s);
    // Clicked until the page has seen the click: input before its first frame may be dropped.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::mouseClick(shown.input(), Qt::LeftButton, {}, button);
            // Time for the page to see it: a click it saw would close it twice.
            QTest::qWait(1000);
            return evaluate(shown.handle.page(), u"window.closing"_s).isValid();
        },
        15000));
    QCOMPARE(evaluate(shown.handle.page(), u"window.closing"_s).toInt(), pagesBefore + 1);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!closeRequested.isEmpty(), 10000);
    } else {
        QTest::qWait(1500);
        QCOMPARE(evaluate(shown.handle.page(), u"window.closed"_s).toBool(), false);
        QCOMPARE(closeRequested.size(), 0);
    }
}

void TestPageClosesWindow::closeFromAScript() {
    // The engine lets a page that is alone in its history close itself without a click, too.
    ShownHandle shown;
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/window-close"_s)));
    QSignalSpy closeRequested(&shown.handle, &platform::BrowserViewHandle::closeRequested);
    evaluate(shown.handle.page(), u"window.close()"_s);
    // It may come while the script is still being answered.
    QTRY_VERIFY_WITH_TIMEOUT(!closeRequested.isEmpty(), 10000);
}

void TestPageClosesWindow::beingClosedIsNotClosingItself() {
    ShownHandle shown;
    shown.show();
    QVERIFY(shown.load(m_service.url(u"/test/window-close"_s)));
    QSignalSpy closeRequested(&shown.handle, &platform::BrowserViewHandle::closeRequested);
    QVERIFY(runTask(shown.handle.requestClose()));
    QTest::qWait(500);
    QCOMPARE(closeRequested.size(), 0);
}

QTEST_MAIN(TestPageClosesWindow)
#include "tst_page_closes_window.moc"
