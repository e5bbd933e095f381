#include "fake_browser_view_handle.h"
#include "fake_recovery_clock.h"
#include "page_recovery.h"

#include <QTest>

using namespace Qt::StringLiterals;
using platform::LoadResult;
using Outcome = platform::LoadResult::Outcome;
using Trouble = PageRecovery::Trouble;

namespace {

const QUrl serviceUrl(u"https://localhost:8456/user/login"_s);

LoadResult failed(Outcome outcome, QString reason = u"The service refused the connection."_s) {
    return {outcome, serviceUrl, -102, std::move(reason)};
}

LoadResult loaded() {
    return {Outcome::Loaded, serviceUrl, 0, {}};
}

// The policy on a fake handle and a fake clock; `log` records the handle's calls.
struct Recovery {
    QStringList log;
    FakeBrowserViewHandle handle{log};
    FakeRecoveryClock *clock = new FakeRecoveryClock;
    PageRecovery recovery{handle, std::unique_ptr<RecoveryClock>(clock)};

    const PageRecovery::State &state() const { return recovery.state(); }
    qsizetype reloads() const { return log.count(u"reload"_s); }
    void rendererEnds(int exitCode = 11) {
        Q_EMIT handle.rendererEnded({u"CrashedTerminationStatus"_s, exitCode, u"The page crashed."_s});
    }
    void loadFails(Outcome outcome = Outcome::Unreachable) {
        Q_EMIT handle.loadingStateChanged(platform::LoadingState::Loading);
        Q_EMIT handle.loadFinished(failed(outcome));
    }
    void loads() {
        Q_EMIT handle.loadingStateChanged(platform::LoadingState::Loading);
        Q_EMIT handle.loadFinished(loaded());
    }
};

} // namespace

class TestPageRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rendererEndIsReloadedOnceWithinTheWindow_data();
    void rendererEndIsReloadedOnceWithinTheWindow();
    void crashCardGoesWhenThePageLoads();
    void unreachableServiceIsTriedAgainLaterEachTime();
    void triesAtOnceOnTryNowNetworkBackOrReloadKey();
    void stoppedTryWaitsItsTurnAgain();
    void certificateErrorIsNeverTriedAgain();
    void otherFailuresShowNoCard();
    void pageThatDoesNotAnswer();
};

void TestPageRecovery::rendererEndIsReloadedOnceWithinTheWindow_data() {
    QTest::addColumn<int>("secondsBetween");
    QTest::addColumn<bool>("card");
    QTest::newRow("again at once") << 0 << true;
    QTest::newRow("again after 29 s") << 29 << true;
    QTest::newRow("again after 30 s") << 30 << false;
    QTest::newRow("again after an hour") << 3600 << false;
}

void TestPageRecovery::rendererEndIsReloadedOnceWithinTheWindow() {
    QFETCH(int, secondsBetween);
    QFETCH(bool, card);
    Recovery r;
    QTest::ignoreMessage(
        QtWarningMsg,
        "The page's renderer ended (CrashedTerminationStatus, exit code 11): reloading the page");
    r.rendererEnds();
    QCOMPARE(r.reloads(), 1);
    QCOMPARE(r.state().trouble, Trouble::None);
    r.loads();

    r.clock->pass(secondsBetween);
    if (card) {
        QTest::ignoreMessage(QtWarningMsg,
                             "The page's renderer ended (CrashedTerminationStatus, exit code 9): "
                             "again within 30 s, so the page waits for Reload");
    } else {
        QTest::ignoreMessage(
            QtWarningMsg,
            "The page's renderer ended (CrashedTerminationStatus, exit code 9): reloading the page");
    }
    r.rendererEnds(9);
    QCOMPARE(r.reloads(), card ? 1 : 2);
    QCOMPARE(r.state().trouble, card ? Trouble::Crashed : Trouble::None);
    if (card)
        QCOMPARE(r.state().reason, u"The page crashed."_s);
    // Nothing more happens by itself.
    r.clock->pass(120);
    QCOMPARE(r.reloads(), card ? 1 : 2);
}

void TestPageRecovery::crashCardGoesWhenThePageLoads() {
    Recovery r;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"renderer ended"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"renderer ended"_s));
    r.rendererEnds();
    r.rendererEnds();
    QCOMPARE(r.state().trouble, Trouble::Crashed);
    r.recovery.reload();
    QCOMPARE(r.reloads(), 2);
    // The card stays over the blank page while it loads.
    Q_EMIT r.handle.loadingStateChanged(platform::LoadingState::Loading);
    QCOMPARE(r.state().trouble, Trouble::Crashed);
    r.loads();
    QCOMPARE(r.state().trouble, Trouble::None);
}

void TestPageRecovery::unreachableServiceIsTriedAgainLaterEachTime() {
    Recovery r;
    const QList<int> waits{2, 4, 8, 16, 32, 60, 60};
    for (const int wait : waits) {
        const qsizetype before = r.reloads();
        r.loadFails();
        QCOMPARE(r.state().trouble, Trouble::Unreachable);
        QCOMPARE(r.state().host, u"localhost:8456"_s);
        QCOMPARE(r.state().reason, u"The service refused the connection."_s);
        QCOMPARE(r.state().secondsLeft, wait);
        QVERIFY(!r.state().trying);
        r.clock->pass(wait - 1);
        QCOMPARE(r.state().secondsLeft, 1);
        QCOMPARE(r.reloads(), before);
        r.clock->pass(1);
        QCOMPARE(r.reloads(), before + 1);
        QVERIFY(r.state().trying);
        // No countdown while the try is on its way.
        QVERIFY(!r.clock->beating);
    }
    r.loads();
    QCOMPARE(r.state().trouble, Trouble::None);
    QVERIFY(!r.clock->beating);
    // After a success the waits start over.
    r.loadFails();
    QCOMPARE(r.state().secondsLeft, 2);
}

void TestPageRecovery::triesAtOnceOnTryNowNetworkBackOrReloadKey() {
    Recovery r;
    r.loadFails();
    r.loadFails();
    QCOMPARE(r.state().secondsLeft, 4);
    r.recovery.tryNow();
    QCOMPARE(r.reloads(), 1);
    QVERIFY(r.state().trying);
    // Pressed again while the try is on its way: still one try.
    r.recovery.tryNow();
    Q_EMIT r.handle.networkReturned();
    QCOMPARE(r.reloads(), 1);

    r.loadFails();
    QCOMPARE(r.state().secondsLeft, 8);
    Q_EMIT r.handle.networkReturned();
    QCOMPARE(r.reloads(), 2);

    // A reload from anywhere else (a key) is the try too: the countdown stops.
    r.loadFails();
    Q_EMIT r.handle.loadingStateChanged(platform::LoadingState::Loading);
    QVERIFY(r.state().trying);
    r.clock->pass(60);
    QCOMPARE(r.reloads(), 2);
    Q_EMIT r.handle.loadFinished(loaded());
    QCOMPARE(r.state().trouble, Trouble::None);
    // The network coming back now changes nothing.
    Q_EMIT r.handle.networkReturned();
    QCOMPARE(r.reloads(), 2);
}

void TestPageRecovery::stoppedTryWaitsItsTurnAgain() {
    Recovery r;
    r.loadFails();
    r.clock->pass(2);
    QVERIFY(r.state().trying);
    Q_EMIT r.handle.loadFinished({Outcome::Aborted, serviceUrl, -3, {}});
    QCOMPARE(r.state().trouble, Trouble::Unreachable);
    QVERIFY(!r.state().trying);
    QCOMPARE(r.state().secondsLeft, 2);
    r.clock->pass(2);
    QCOMPARE(r.reloads(), 2);
}

void TestPageRecovery::certificateErrorIsNeverTriedAgain() {
    Recovery r;
    Q_EMIT r.handle.loadFinished(
        failed(Outcome::UntrustedCertificate,
               u"Its certificate is not signed by an authority this computer trusts."_s));
    QCOMPARE(r.state().trouble, Trouble::UntrustedCertificate);
    QCOMPARE(r.state().host, u"localhost:8456"_s);
    QCOMPARE(r.state().reason, u"Its certificate is not signed by an authority this computer trusts."_s);
    QVERIFY(!r.clock->beating);
    r.clock->pass(600);
    Q_EMIT r.handle.networkReturned();
    r.recovery.tryNow();
    QCOMPARE(r.reloads(), 0);
    // Only the user's Reload asks again.
    r.recovery.reload();
    QCOMPARE(r.reloads(), 1);
}

void TestPageRecovery::otherFailuresShowNoCard() {
    Recovery r;
    r.loadFails();
    r.loadFails(Outcome::OtherFailure);
    QCOMPARE(r.state().trouble, Trouble::None);
    QVERIFY(!r.clock->beating);
    r.loadFails(Outcome::Aborted);
    QCOMPARE(r.state().trouble, Trouble::None);
}

void TestPageRecovery::pageThatDoesNotAnswer() {
    Recovery r;
    Q_EMIT r.handle.responsivenessChanged(false);
    QCOMPARE(r.state().trouble, Trouble::NotResponding);
    r.recovery.wait();
    QCOMPARE(r.state().trouble, Trouble::None);
    // Still silent after the patience Wait gave it: asked again.
    r.clock->pass(PageRecovery::patienceAfterWait - 1);
    QCOMPARE(r.state().trouble, Trouble::None);
    r.clock->pass(1);
    QCOMPARE(r.state().trouble, Trouble::NotResponding);
    QVERIFY(!r.clock->beating);

    // It answers again: the card goes by itself.
    Q_EMIT r.handle.responsivenessChanged(true);
    QCOMPARE(r.state().trouble, Trouble::None);

    // Wait, then it answers within the patience: not asked again.
    Q_EMIT r.handle.responsivenessChanged(false);
    r.recovery.wait();
    Q_EMIT r.handle.responsivenessChanged(true);
    r.clock->pass(60);
    QCOMPARE(r.state().trouble, Trouble::None);

    Q_EMIT r.handle.responsivenessChanged(false);
    r.recovery.reload();
    QCOMPARE(r.reloads(), 1);
}

QTEST_MAIN(TestPageRecovery)
#include "tst_page_recovery.moc"
