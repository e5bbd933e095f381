#include "browser/qt/responsiveness_probe.h"
#include "engine_page.h"
#include "local_service.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWheelEvent>
#include <signal.h>

using namespace Qt::StringLiterals;
using platform::LoadResult;
using Outcome = platform::LoadResult::Outcome;

Q_DECLARE_METATYPE(platform::LoadResult)
Q_DECLARE_METATYPE(platform::RendererEnd)

namespace {

bool processRuns(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The reports the handle makes, in the order it makes them.
struct Reports {
    // Ends the subscriptions with the reports: the handle reports its page gone as it is released.
    QObject subscriptions;
    QStringList order;
    QList<LoadResult> loads;
    QList<platform::RendererEnd> rendererEnds;
    QList<bool> responsiveness;

    explicit Reports(platform::BrowserViewHandle &handle) {
        using platform::BrowserViewHandle;
        QObject::connect(&handle, &BrowserViewHandle::pageGone, &subscriptions,
                         [this] { order << u"page gone"_s; });
        QObject::connect(&handle, &BrowserViewHandle::rendererEnded, &subscriptions,
                         [this](platform::RendererEnd end) {
                             order << u"renderer ended"_s;
                             rendererEnds << end;
                         });
        QObject::connect(&handle, &BrowserViewHandle::loadFinished, &subscriptions,
                         [this](LoadResult result) {
                             order << u"load finished"_s;
                             loads << result;
                         });
        QObject::connect(&handle, &BrowserViewHandle::responsivenessChanged, &subscriptions,
                         [this](bool responsive) {
                             order << (responsive ? u"responsive"_s : u"not responsive"_s);
                             responsiveness << responsive;
                         });
    }
    Outcome lastOutcome() const { return loads.isEmpty() ? Outcome::Aborted : loads.last().outcome; }
};

} // namespace

class TestPageTrouble : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void killedRendererIsReportedAndReloadBringsThePageBack();
    void theUsersActsReachTheNewRenderersWidget();
    void stuckPageIsReportedAndReloadReplacesItsRenderer();
    void stuckPageLeftAloneIsReportedOnceTheUserIsBack();
    void pageThatKeepsLoadingStillAnswers();
    void unreachableServiceIsReportedUntilItListensAgain();
    void untrustedCertificateIsRefusedEveryTime();
    void reloadBypassingCacheAsksTheServiceAgain();

private:
    int requestsFor(const QString &request) const { return int(m_service.requests().count(request)); }

    LocalService m_service;
};

void TestPageTrouble::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The engine reads its trusted certificates from the NSS database under HOME.
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

void TestPageTrouble::init() {
    QTest::failOnWarning(QRegularExpression(u"Release of profile requested"_s));
}

void TestPageTrouble::killedRendererIsReportedAndReloadBringsThePageBack() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    QVERIFY(shown.load(m_service.url(u"/user/login"_s)));
    const qint64 renderer = shown.handle.page()->renderProcessPid();
    QVERIFY(processRuns(renderer));

    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(reports.rendererEnds.size(), 1, 10000);
    QCOMPARE(reports.rendererEnds.first().status, u"KilledTerminationStatus"_s);
    QCOMPARE(reports.rendererEnds.first().exitCode, SIGKILL);
    QVERIFY(!reports.rendererEnds.first().reason.isEmpty());
    // Prompts shown for the page close first, then the end is told.
    QCOMPARE(reports.order.mid(reports.order.lastIndexOf(u"page gone"_s)),
             (QStringList{u"page gone"_s, u"renderer ended"_s}));

    const int before = requestsFor(u"GET /user/login"_s);
    const qsizetype loads = reports.loads.size();
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), loads + 1, 20000);
    QCOMPARE(reports.lastOutcome(), Outcome::Loaded);
    QCOMPARE(requestsFor(u"GET /user/login"_s), before + 1);
    QVERIFY(shown.handle.page()->renderProcessPid() != renderer);
    QCOMPARE(evaluate(shown.handle.page(), u"document.querySelector('form') !== null"_s).toBool(), true);
    // A page that is gone is never taken for a stuck one.
    QVERIFY(!reports.responsiveness.contains(false));
}

void TestPageTrouble::theUsersActsReachTheNewRenderersWidget() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    QSignalSpy zoom(&shown.handle, &platform::BrowserViewHandle::zoomRequested);
    QVERIFY(shown.load(m_service.url(u"/user/login"_s)));
    const QPointer<QWidget> firstInput = shown.input();
    ::kill(static_cast<pid_t>(shown.handle.page()->renderProcessPid()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(reports.rendererEnds.size(), 1, 10000);
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), 2, 20000);
    QVERIFY(waitForFrame(shown.handle.page()));
    // The engine draws the new renderer's page in a render widget of its own.
    QVERIFY(shown.input() != firstInput);

    // Ctrl and the wheel over the new renderer's page zoom in the application's steps, not the engine's.
    QWidget *input = shown.input();
    const QPointF at(input->rect().center());
    QWheelEvent wheel(at, input->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &wheel);
    QCOMPARE(zoom.size(), 1);
    QCOMPARE(zoom.first().first().toInt(), 1);
    QCOMPARE(shown.handle.page()->zoomFactor(), 1.0);
}

void TestPageTrouble::stuckPageIsReportedAndReloadReplacesItsRenderer() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    QVERIFY(shown.load(m_service.url(u"/test/hang?on=click"_s)));
    // The session lives in the profile, which the new renderer shares. The profile outlives the run:
    // a value of this run's own.
    const QString cookie = u"kept=%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    evaluate(shown.handle.page(), u"document.cookie = '%1; path=/'"_s.arg(cookie));
    const qint64 stuck = shown.handle.page()->renderProcessPid();

    // The user's click hangs it (the whole page is the button), and so the page is asked whether it
    // still answers. It listens for the click once its own report is through.
    QVERIFY(waitForFrame(shown.handle.page()));
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseClick(shown.input(), Qt::LeftButton, {}, shown.input()->rect().center()),
         m_service.latestReport(u"hang"_s) == u"1"_s),
        10000);
    QTRY_COMPARE_WITH_TIMEOUT(reports.responsiveness, QList<bool>{false}, 15000);
    QVERIFY(reports.rendererEnds.isEmpty());

    reports.order.clear();
    const qsizetype loads = reports.loads.size();
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), loads + 1, 20000);
    QCOMPARE(reports.lastOutcome(), Outcome::Loaded);
    QCOMPARE(reports.order.first(), u"page gone"_s);
    QVERIFY(reports.order.contains(u"responsive"_s));
    QVERIFY(reports.rendererEnds.isEmpty());
    QCOMPARE(requestsFor(u"GET /test/hang?on=click"_s), 2);
    QVERIFY(evaluate(shown.handle.page(), u"document.cookie"_s).toString().contains(cookie));
    QVERIFY(shown.handle.page()->renderProcessPid() != stuck);
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(stuck), 10000);
}

void TestPageTrouble::stuckPageLeftAloneIsReportedOnceTheUserIsBack() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    // It hangs right after its load, before a frame can be waited for.
    runTask(shown.handle.loadUrl(m_service.url(u"/test/hang"_s).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_service.latestReport(u"hang"_s), u"1"_s, 20000);
    // Nobody is there: the page is not asked, so nothing is reported in the time an answer may take.
    QTest::qWait(int(platform::ResponsivenessProbe::answerLimit.count()) + 1000);
    QVERIFY(reports.responsiveness.isEmpty());

    QTest::keyClick(shown.input(), Qt::Key_Shift);
    QTRY_COMPARE_WITH_TIMEOUT(reports.responsiveness, QList<bool>{false}, 10000);
}

void TestPageTrouble::pageThatKeepsLoadingStillAnswers() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    // The user is there, so the page is asked; for longer than the probe's limit and its pause together.
    QTest::keyClick(shown.input(), Qt::Key_Shift);
    QVERIFY(shown.load(m_service.url(u"/test/slow?seconds=8"_s)));
    QVERIFY(reports.responsiveness.isEmpty());
}

void TestPageTrouble::unreachableServiceIsReportedUntilItListensAgain() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    QVERIFY(shown.load(m_service.url(u"/user/login"_s)));

    QVERIFY(m_service.stopListening());
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), 2, 20000);
    const LoadResult refused = reports.loads.last();
    QCOMPARE(refused.outcome, Outcome::Unreachable);
    QCOMPARE(refused.errorCode, -102);
    QCOMPARE(refused.url, m_service.url(u"/user/login"_s));
    QCOMPARE(refused.reason, u"The service refused the connection."_s);

    // From the engine's error page, reload asks again.
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), 3, 20000);
    QCOMPARE(reports.lastOutcome(), Outcome::Unreachable);

    const int before = requestsFor(u"GET /user/login"_s);
    QVERIFY(m_service.resumeListening());
    shown.handle.reload();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), 4, 20000);
    QCOMPARE(reports.lastOutcome(), Outcome::Loaded);
    QCOMPARE(requestsFor(u"GET /user/login"_s), before + 1);
    QCOMPARE(shown.handle.page()->url(), m_service.url(u"/user/login"_s));
}

void TestPageTrouble::untrustedCertificateIsRefusedEveryTime() {
    // A service of its own, whose certificate authority this run's HOME does not trust.
    LocalService stranger;
    const QString problem = stranger.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    runTask(shown.handle.loadUrl(stranger.url(u"/user/login"_s).toString()));
    for (qsizetype tries = 1; tries <= 2; ++tries) {
        QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), tries, 20000);
        const LoadResult refused = reports.loads.last();
        QCOMPARE(refused.outcome, Outcome::UntrustedCertificate);
        QCOMPARE(refused.errorCode, -202);
        QCOMPARE(refused.reason, u"Its certificate is not signed by an authority this computer trusts."_s);
        shown.handle.reload();
    }
    QVERIFY(stranger.requests().isEmpty());
}

void TestPageTrouble::reloadBypassingCacheAsksTheServiceAgain() {
    ShownHandle shown;
    shown.show();
    Reports reports(shown.handle);
    QVERIFY(shown.load(m_service.url(u"/user/login"_s)));
    const int before = requestsFor(u"GET /user/login"_s);
    shown.handle.reloadBypassingCache();
    QTRY_COMPARE_WITH_TIMEOUT(reports.loads.size(), 2, 20000);
    QCOMPARE(reports.lastOutcome(), Outcome::Loaded);
    QCOMPARE(requestsFor(u"GET /user/login"_s), before + 1);
}

QTEST_MAIN(TestPageTrouble)
#include "tst_page_trouble.moc"
