#include "paint_counter.h"
#include "toolkit/show_with_next_frame.h"

#include <QTest>

namespace {

// Notes when the event posted to it arrives.
class EventMarker : public QObject {
public:
    static constexpr QEvent::Type type = QEvent::User;
    bool reached = false;

protected:
    bool event(QEvent *event) override {
        if (event->type() != type)
            return QObject::event(event);
        reached = true;
        return true;
    }
};

} // namespace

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
    // A repaint still to come for the window is queued by now, and handled before an event queued
    // after it at the lowest priority.
    EventMarker marker;
    QCoreApplication::postEvent(&marker, new QEvent(EventMarker::type), Qt::LowEventPriority);
    QTRY_VERIFY(marker.reached);
    QCOMPARE(child->paints, 1);
    QCOMPARE(window.paints, 1);
}

QTEST_MAIN(TestShowWithNextFrame)
#include "tst_show_with_next_frame.moc"
