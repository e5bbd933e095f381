// HTTP authentication through the Qt WebEngine handle, against the local service's Basic page.
#include "browser/qt/qt_browser_view_handle.h"
#include "local_service.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using platform::AuthenticationRequest;
using platform::Credentials;

namespace {

// Gives the scripted answers in turn, and nothing (Cancel) when none is left.
struct FakeUser {
    QList<AuthenticationRequest> asked;
    QList<std::optional<Credentials>> answers;

    // The returned function holds a pointer to this object, so the FakeUser must stay in place for
    // as long as the function may be called.
    platform::AuthenticationCallback callback() {
        return [this](AuthenticationRequest request) -> QCoro::Task<std::optional<Credentials>> {
            // Recorded before the answer is picked, so a cancelled request counts as asked too.
            asked << request;
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

// The engine hands over the text through a callback, so this runs the event loop until it comes.
// After 10 seconds without it, the result is an empty string and a warning.
QString pageText(QWebEnginePage *page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString &value) {
        text = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("the page gave no text");
    return text;
}

} // namespace

class TestPageAuthentication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signsInWithTheUsersAnswer_data();
    void signsInWithTheUsersAnswer();

private:
    int requestsTo(const QString &path) const { return int(m_service.requests().count(u"GET "_s + path)); }

    LocalService m_service;
};

void TestPageAuthentication::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

void TestPageAuthentication::signsInWithTheUsersAnswer_data() {
    QTest::addColumn<QList<std::optional<Credentials>>>("answers");
    QTest::addColumn<QString>("text");
    // How often the user is asked, and how often the page is requested: once at first, then twice
    // per answer (without and with the credentials), so a wrong or missing answer can never turn
    // into a burst of failed sign-ins.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("requests");
    const Credentials right{u"user"_s, u"secret"_s};
    const Credentials wrong{u"user"_s, u"guess"_s};
    QTest::newRow("signed in") << QList<std::optional<Credentials>>{right} << u"Signed in as user"_s << 1
                               << 3;
    // No answers are scripted, yet the user is asked once: the first request is recorded, then
    // cancelled, and no second page request follows.
    QTest::newRow("cancelled") << QList<std::optional<Credentials>>{} << u"Authentication required"_s << 1
                               << 1;
    // Two answers after the first request make 1 + 2 * 2 = 5 requests.
    QTest::newRow("wrong, then right")
        << QList<std::optional<Credentials>>{wrong, right} << u"Signed in as user"_s << 2 << 5;
    // The one answer is used up by the first asking, so the second finds the list empty and
    // cancels: 1 + 2 * 1 = 3 requests.
    QTest::newRow("wrong, then cancelled")
        << QList<std::optional<Credentials>>{wrong} << u"Authentication required"_s << 2 << 3;
}

void TestPageAuthentication::signsInWithTheUsersAnswer() {
    QFETCH(QList<std::optional<Credentials>>, answers);
    QFETCH(QString, text);
    QFETCH(int, asked);
    QFETCH(int, requests);
    platform::QtBrowserViewHandle handle;
    runTask(handle.start());
    FakeUser user;
    user.answers = answers;
    // Set before the load, so that the page's first challenge already finds the fake user.
    handle.setPageDialogCallbacks({{}, user.callback(), {}, {}});
    // The service is shared by all rows, so each row's name goes into its query to keep the
    // request counts apart: "wrong, then right" becomes "case=wrong,-then-right".
    const QString path =
        u"/test/basic-auth?case="_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    runTask(handle.loadUrl(m_service.url(path).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(user.asked.size(), asked, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(pageText(handle.page()).contains(text), 20000);
    // Counted only once the final text is there, when the row's last answer has taken effect.
    QCOMPARE(requestsTo(path), requests);
    QCOMPARE(user.asked[0].realm, u"Test realm"_s);
    // path() leaves out the query, so one expected value fits every row.
    QCOMPARE(user.asked[0].url.path(), u"/test/basic-auth"_s);
    QVERIFY(!user.asked[0].proxy);
    QVERIFY(!user.asked[0].retry);
    // Only rows with a wrong first answer have a second asking to look at.
    if (asked > 1)
        QVERIFY(user.asked[1].retry);
}

QTEST_MAIN(TestPageAuthentication)
#include "tst_page_authentication.moc"
