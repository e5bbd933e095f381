#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A root whose frame may hold a deferral of its own, made while the frame is built, as the
// application's screen does.
class Root final : public platform::AppRoot {
public:
    platform::ApplicationFrame *build() const override {
        auto *frame = new platform::ApplicationFrame(new platform::Navigator(m_key, new QWidget));
        built = frame;
        if (deferWhileBuilding)
            heldByRoot.emplace(10s);
        return frame;
    }

    bool deferWhileBuilding = false;
    mutable std::optional<platform::FirstFrameDeferral> heldByRoot;
    mutable QPointer<platform::ApplicationFrame> built;

private:
    mutable platform::NavigatorKey m_key;
};

// Runs the root, and deletes its frame at the end of the test.
struct Run {
    Root root;
    std::unique_ptr<platform::ApplicationFrame> frame;

    explicit Run(bool deferWhileBuilding = false) {
        root.deferWhileBuilding = deferWhileBuilding;
        platform::runApp(root);
        frame.reset(root.built.data());
    }
};

} // namespace

class TestFirstFrameDeferral : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsAtOnceWithoutDeferral();
    void showsFromTheEventLoopOnceTheLastIsReleased();
    void showsOnceTheLimitHasPassed();
    void destroyingReleases();
};

void TestFirstFrameDeferral::showsAtOnceWithoutDeferral() {
    Run run;
    QVERIFY(run.frame->isVisible());
}

void TestFirstFrameDeferral::showsFromTheEventLoopOnceTheLastIsReleased() {
    platform::FirstFrameDeferral before(10s);
    Run run(true);
    QVERIFY(!run.frame->isVisible());
    before.release();
    // A show it queued would have run by the time a call queued after it has.
    const auto queuedAfter = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [queuedAfter] { *queuedAfter = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(*queuedAfter);
    QVERIFY(!run.frame->isVisible());
    run.root.heldByRoot->release();
    // Released from inside other work, which goes on before the window shows.
    QVERIFY(!run.frame->isVisible());
    QTRY_VERIFY(run.frame->isVisible());
    // A second release counts nothing off, and one made once the window shows changes nothing.
    run.root.heldByRoot->release();
    platform::FirstFrameDeferral later(10s);
    run.frame->hide();
    run.frame->show();
    QVERIFY(run.frame->isVisible());
}

void TestFirstFrameDeferral::showsOnceTheLimitHasPassed() {
    platform::FirstFrameDeferral held(50ms);
    Run run;
    QVERIFY(!run.frame->isVisible());
    QTRY_VERIFY(run.frame->isVisible());
}

void TestFirstFrameDeferral::destroyingReleases() {
    Run run(true);
    QVERIFY(!run.frame->isVisible());
    run.root.heldByRoot.reset();
    QTRY_VERIFY(run.frame->isVisible());
}

QTEST_MAIN(TestFirstFrameDeferral)
#include "tst_first_frame_deferral.moc"
