// Start-up on fakes, as main runs it: the window service's ready call, then the root.
#include "app_main.h"
#include "fake_count_badge.h"
#include "screen_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rootRunsOnceTheWindowServiceIsReady();
    void windowShowsWithoutTheReport_data();
    void windowShowsWithoutTheReport();
    void failedReadyCallRunsNoRoot();
    void unreadCountReachesEveryBadge();

private:
    PlatformServices services();

    QStringList m_log;
    QTemporaryDir m_settingsDir;
    std::shared_ptr<FakeWindowService> m_windowService;
    QPointer<FakeBrowserViewHandle> m_handle;
    QString m_failingStep;
};

PlatformServices TestAppMain::services() {
    m_log.clear();
    m_windowService = std::make_shared<FakeWindowService>(m_log);
    return {[this] {
                m_log << u"handle made"_s;
                auto fake = std::make_unique<FakeBrowserViewHandle>(m_log);
                fake->failingStep = m_failingStep;
                m_handle = fake.get();
                return fake;
            },
            m_windowService, std::make_shared<platform::Settings>(m_settingsDir.filePath(u"settings.ini"_s)),
            nullptr};
}

void TestAppMain::rootRunsOnceTheWindowServiceIsReady() {
    platform::startDetached(appMain(services()));
    QTRY_VERIFY(m_windowService->window);
    const std::unique_ptr<QWidget> window(m_windowService->window.data());
    // The window is handed over before the browser starts, and the first page is asked for before
    // the native window is made, as in the engine's least program.
    QCOMPARE(m_log.mid(0, 4), (QStringList{u"window service ready"_s, u"handle made"_s,
                                           u"window service given the window"_s, u"start"_s}));
    QVERIFY(window->isWindow());
    // Shown once the engine has begun the first load.
    QVERIFY(!window->isVisible());
    m_handle->emitLoading(platform::LoadingState::Loading);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE_GT(m_log.indexOf(u"window made"_s), m_log.indexOf(u"load "_s + startUrl));
    QTRY_VERIFY(m_handle->view() && m_handle->view()->isVisible());
    QCOMPARE(m_handle->view()->window(), window.get());
}

void TestAppMain::windowShowsWithoutTheReport_data() {
    QTest::addColumn<QString>("failingStep");
    QTest::addColumn<bool>("waits");
    QTest::newRow("no report of the load") << QString() << true;
    // At once, for the failure's dialog.
    QTest::newRow("the start fails") << u"start"_s << false;
}

void TestAppMain::windowShowsWithoutTheReport() {
    QFETCH(QString, failingStep);
    QFETCH(bool, waits);
    m_failingStep = failingStep;
    QElapsedTimer sinceStart;
    sinceStart.start();
    platform::startDetached(appMain(services()));
    QTRY_VERIFY(m_windowService->window);
    const std::unique_ptr<QWidget> window(m_windowService->window.data());
    // What is queued already, and no timer: shown at once is shown before any wait could end, however
    // slow the machine.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window->isVisible(), !waits);
    QTRY_VERIFY(window->isVisible());
    // The wait is a quarter of a second at most.
    if (waits)
        QCOMPARE_GE(sinceStart.elapsed(), 200);
}

void TestAppMain::failedReadyCallRunsNoRoot() {
    CollectedErrors errors;
    PlatformServices withFailingReady = services();
    m_windowService->failReady = true;
    platform::startDetached(appMain(std::move(withFailingReady)));
    QTRY_COMPARE(errors.messages, QStringList{u"window-service: not ready"_s});
    QCOMPARE(m_log, QStringList{u"window service ready"_s});
    QVERIFY(!m_windowService->window);
}

void TestAppMain::unreadCountReachesEveryBadge() {
    PlatformServices withBadges = services();
    const auto desktop = std::make_shared<FakeCountBadge>();
    const auto tray = std::make_shared<FakeCountBadge>();
    withBadges.countBadges = {desktop, tray};
    platform::startDetached(appMain(std::move(withBadges)));
    QTRY_VERIFY(m_windowService->window);
    const std::unique_ptr<QWidget> window(m_windowService->window.data());
    QVERIFY(m_handle);
    Q_EMIT m_handle->unreadCountChanged(4);
    Q_EMIT m_handle->unreadCountChanged(0);
    QCOMPARE(desktop->shown, (QList<int>{4, 0}));
    QCOMPARE(tray->shown, (QList<int>{4, 0}));
}

QTEST_MAIN(TestAppMain)
#include "tst_app_main.moc"
