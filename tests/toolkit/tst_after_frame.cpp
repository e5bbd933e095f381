/*
 * Checks when callbacks given to addPostFrameCallback run: after the next real paint, in the order
 * they were registered, and without causing a paint themselves. Each test shows a window, lets it
 * settle until no paint is pending, registers callbacks and then triggers a paint on purpose. The
 * paint counters of the window and its child tell which of them painted and when. Settling comes
 * first because a leftover paint would run the callbacks too early.
 */
#include "async/detached.h"
#include "paint_counter.h"
#include "toolkit/after_frame.h"

#include <QTest>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A window with an opaque child, so the child can repaint without the window repainting.
struct Window {
    // Declared before the child, whose constructor needs it as parent. It also deletes the child.
    std::unique_ptr<PaintCounter> window = std::make_unique<PaintCounter>();
    PaintCounter *child = new PaintCounter(window.get());

    Window() {
        // Without this an update of the child would repaint the window behind it as well, and the
        // rows that expect no window paint would fail.
        child->setAttribute(Qt::WA_OpaquePaintEvent);
        child->setGeometry(10, 10, 100, 100);
        window->resize(300, 200);
        window->show();
    }

    int paints() const { return window->paints + child->paints; }

    // Shown and painted, with no paint left to come.
    bool settle() {
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        if (!QTest::qWaitFor([this] { return window->paints > 0 && child->paints > 0; }))
            return false;
        // Works off the events still queued from showing the window, so the counts read afterwards
        // stay put.
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace

class TestAfterFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runInOrderAfterTheNextPaint_data();
    void runInOrderAfterTheNextPaint();
    void registeringRequestsNoPaint();
    void registeredWhileRunningWaitsForTheNextPaint();
    void renderingIntoAPixmapIsNotAPaint();
    void aFailingCallbackSparesTheOthers();
};

void TestAfterFrame::runInOrderAfterTheNextPaint_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("windowRepaints");
    QTest::newRow("child update") << u"child update"_s << false;
    QTest::newRow("child repaint") << u"child repaint"_s << false;
    QTest::newRow("window update") << u"window update"_s << true;
    QTest::newRow("window resize") << u"window resize"_s << true;
}

void TestAfterFrame::runInOrderAfterTheNextPaint() {
    QFETCH(QString, trigger);
    QFETCH(bool, windowRepaints);
    Window w;
    QVERIFY(w.settle());
    const int windowPaints = w.window->paints;
    const int childPaints = w.child->paints;

    QStringList ran;
    QList<int> paintsWhenRun;
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s}) {
        // The name is copied because the loop variable is gone when the callback runs; the lists
        // outlive it and are captured by reference.
        platform::addPostFrameCallback([&, name] {
            ran << name;
            paintsWhenRun << w.paints();
        });
    }
    // With no paint pending, a turn of the event loop alone must not run the callbacks.
    QCoreApplication::processEvents();
    QVERIFY(ran.isEmpty());

    if (trigger == u"child update")
        w.child->update();
    else if (trigger == u"child repaint")
        w.child->repaint();
    else if (trigger == u"window update")
        w.window->update();
    else
        w.window->resize(320, 220);
    // repaint() paints at once while the other triggers wait for the event loop; retrying covers
    // both.
    QTRY_COMPARE(ran, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // A count above the starting total shows that the paint came before the callback and not after
    // it.
    for (int paints : std::as_const(paintsWhenRun))
        QVERIFY(paints > windowPaints + childPaints);
    QCOMPARE(w.window->paints > windowPaints, windowRepaints);
}

void TestAfterFrame::registeringRequestsNoPaint() {
    Window w;
    QVERIFY(w.settle());
    const int paints = w.paints();
    bool ran = false;
    platform::addPostFrameCallback([&] { ran = true; });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(w.paints(), paints);
    QVERIFY(!ran);
    // Besides showing that the callback still works, this uses it up while the local it refers to
    // is alive.
    w.child->update();
    QTRY_VERIFY(ran);
}

void TestAfterFrame::registeredWhileRunningWaitsForTheNextPaint() {
    Window w;
    QVERIFY(w.settle());
    QStringList ran;
    platform::addPostFrameCallback([&] {
        ran << u"first"_s;
        platform::addPostFrameCallback([&] { ran << u"second"_s; });
    });
    w.child->update();
    QTRY_COMPARE(ran, QStringList{u"first"_s});
    // Several turns of the loop give a wrongly early second callback the chance to show itself.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(ran, QStringList{u"first"_s});
    w.child->update();
    QTRY_COMPARE(ran, (QStringList{u"first"_s, u"second"_s}));
}

void TestAfterFrame::renderingIntoAPixmapIsNotAPaint() {
    Window w;
    QVERIFY(w.settle());
    bool ran = false;
    platform::addPostFrameCallback([&] { ran = true; });
    const int childPaints = w.child->paints;
    (void)w.child->grab();
    // grab() does call paintEvent, so the counter goes up by one, but the drawing goes into a
    // pixmap and not to the screen.
    QCOMPARE(w.child->paints, childPaints + 1);
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    w.child->update();
    QTRY_VERIFY(ran);
}

void TestAfterFrame::aFailingCallbackSparesTheOthers() {
    Window w;
    QVERIFY(w.settle());
    QStringList errors;
    // The reporter is shared by the whole program, so the previous one is kept to be put back.
    // Rethrowing is the way to get at the text of the exception.
    const platform::ErrorReporter previous = platform::setErrorReporter([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            errors << QString::fromUtf8(e.what());
        }
    });
    bool laterRan = false;
    platform::addPostFrameCallback([] { throw std::runtime_error("broken"); });
    platform::addPostFrameCallback([&] { laterRan = true; });
    w.child->update();
    QTRY_VERIFY(laterRan);
    // Put back before the comparison, which returns on failure and would leave a reporter that
    // refers to a dead local.
    platform::setErrorReporter(previous);
    QCOMPARE(errors, QStringList{u"broken"_s});
}

QTEST_MAIN(TestAfterFrame)
#include "tst_after_frame.moc"
