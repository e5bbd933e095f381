// Freed memory goes back to the system a moment after what frees much of it, once for a burst.
#include "async/detached.h"
#include "fake_browser_view_handle.h"
#include "freed_memory_release.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestFreedMemoryRelease : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void releasesAfterWhatFreesMemory_data();
    void releasesAfterWhatFreesMemory();
    void aWindowThatKeepsDrawing();
};

namespace {

// A shown window with its navigator over the page's view and a bar beside it, as the find bar.
struct Window {
    QStringList log;
    FakeBrowserViewHandle handle{log};
    platform::NavigatorKey key;
    QWidget *home = new QWidget;
    QWidget *bar = new QWidget;
    platform::ApplicationFrame frame{new platform::Navigator(key, home)};
    int releases = 0;

    bool show() {
        platform::startDetached(handle.start());
        if (!handle.view())
            return false;
        auto *layout = new QVBoxLayout(home);
        layout->addWidget(handle.view());
        layout->addWidget(bar);
        bar->setFixedHeight(30);
        bar->hide();
        frame.resize(640, 480);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            return false;
        // Made once the window is shown: its first sizes are no one's doing.
        new FreedMemoryRelease(frame, handle, [this] { ++releases; });
        handle.emitLoading(platform::LoadingState::Loading);
        return true;
    }
    platform::Navigator &navigator() { return *frame.navigator(); }
    // Draws the window again every 100 ms, as a page that keeps changing does.
    void keepDrawing(std::chrono::milliseconds length) {
        QElapsedTimer drawing;
        drawing.start();
        while (drawing.elapsed() < length.count()) {
            QTest::qWait(100);
            frame.repaint();
        }
    }
};

} // namespace

void TestFreedMemoryRelease::releasesAfterWhatFreesMemory_data() {
    QTest::addColumn<QStringList>("acts");
    QTest::newRow("a route popped") << QStringList{u"push"_s, u"pop"_s};
    QTest::newRow("a route below the top removed") << QStringList{u"push"_s, u"push"_s, u"remove first"_s};
    QTest::newRow("a route deleted") << QStringList{u"push"_s, u"delete first"_s};
    QTest::newRow("a page load finished") << QStringList{u"load"_s};
    QTest::newRow("the window resized") << QStringList{u"resize window"_s};
    QTest::newRow("a bar shown beside the page") << QStringList{u"show bar"_s};
    QTest::newRow("a burst of them") << QStringList{u"push"_s,          u"pop"_s,  u"load"_s,
                                                    u"resize window"_s, u"load"_s, u"show bar"_s};
    QTest::newRow("a route popped, then the window drawn for a second")
        << QStringList{u"push"_s, u"pop"_s, u"draw for a second"_s};
}

void TestFreedMemoryRelease::releasesAfterWhatFreesMemory() {
    QFETCH(QStringList, acts);
    Window window;
    QVERIFY(window.show());
    for (const QString &act : std::as_const(acts)) {
        if (act == u"push")
            window.navigator().push(new platform::Route);
        else if (act == u"pop")
            window.navigator().pop();
        else if (act == u"remove first")
            window.navigator().remove(window.navigator().routes().constFirst());
        else if (act == u"delete first")
            delete window.navigator().routes().constFirst();
        else if (act == u"load")
            Q_EMIT window.handle.loadFinished(platform::LoadResult{});
        else if (act == u"resize window")
            window.frame.resize(window.frame.size() + QSize(40, 30));
        else if (act == u"show bar")
            window.bar->show();
        else if (act == u"draw for a second")
            window.keepDrawing(std::chrono::seconds(1));
    }
    QElapsedTimer sinceLast;
    sinceLast.start();
    QCOMPARE(window.releases, 0);
    QTRY_COMPARE(window.releases, 1);
    // Half a second after the last, less the little a coarse timer may fire early.
    QCOMPARE_GE(sinceLast.elapsed(), 450);
}

void TestFreedMemoryRelease::aWindowThatKeepsDrawing() {
    Window window;
    QVERIFY(window.show());
    // Drawing frees nothing that stays free: the next frame takes it again.
    window.keepDrawing(std::chrono::seconds(1));
    QCOMPARE(window.releases, 0);
    // Two seconds after the route, while the drawing goes on, and once more when it has stopped.
    window.navigator().push(new platform::Route);
    window.navigator().pop();
    window.keepDrawing(std::chrono::milliseconds(2600));
    QCOMPARE(window.releases, 1);
    QTRY_COMPARE(window.releases, 2);
    QTest::qWait(1000);
    QCOMPARE(window.releases, 2);
}

QTEST_MAIN(TestFreedMemoryRelease)
#include "tst_freed_memory_release.moc"
