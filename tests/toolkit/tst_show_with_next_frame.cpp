#include "paint_counter.h"
#include "toolkit/show_with_next_frame.h"

#include <QTest>

class TestShowWithNextFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isDrawnByTheWindowsFirstFrameOnly();
};

// Shown from a posted event before the window's first frame, as the page is at start-up.
void TestShowWithNextFrame::isDrawnByTheWindowsFirstFrameOnly() {
    PaintCounter window;
    window.resize(300, 200);
    auto *child = new PaintCounter(&window);
    child->setGeometry(10, 10, 100, 100);
    child->hide();
    QMetaObject::invokeMethod(
        &window, [child] { platform::showWithNextFrame(child); }, Qt::QueuedConnection);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(child->paints, 1);
    // Whatever else is still to come for the window would come by now.
    QTest::qWait(300);
    QCOMPARE(child->paints, 1);
    QCOMPARE(window.paints, 1);
}

QTEST_MAIN(TestShowWithNextFrame)
#include "tst_show_with_next_frame.moc"
