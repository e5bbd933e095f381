// Coalescing and the refusal limit of a page's permission requests, with a fake user.
#include "browser/permission_requests.h"

#include <QCoro/QCoroSignal>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using platform::PermissionDecision;
using platform::PermissionKind;

// Lets the decisions be used as table data. The macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(platform::PermissionDecision)

namespace {

// A prompt the fake user has not answered yet.
class Prompt : public QObject {
    Q_OBJECT

public:
    Prompt(QUrl origin, PermissionKind kind)
        : origin(std::move(origin))
        , kind(kind) {}

    // The decision is stored before the signal, because the coroutine woken by it reads the value.
    void answer(PermissionDecision value) {
        decision = value;
        Q_EMIT answered();
    }

    const QUrl origin;
    const PermissionKind kind;
    std::optional<PermissionDecision> decision;

Q_SIGNALS:
    void answered();
};

// Shows nothing: every prompt waits in `open` until the test answers it.
struct FakeUser {
    // In the order asked. An answered prompt leaves the list, so those after it move down one
    // index.
    QList<std::shared_ptr<Prompt>> open;
    int asked = 0;

    // The callback keeps a pointer to this user, which must outlive the requests made with it. The
    // detail is ignored, so tests tell prompts of different detail apart by their number and
    // order.
    platform::PermissionCallback callback() {
        return [this](QUrl origin, PermissionKind kind, bool, platform::PermissionDetail) {
            return ask(std::move(origin), kind);
        };
    }

    // A QCoro task starts at once and runs to its first wait, so the prompt is counted and listed
    // before the call returns.
    QCoro::Task<PermissionDecision> ask(QUrl origin, PermissionKind kind) {
        ++asked;
        const auto prompt = std::make_shared<Prompt>(std::move(origin), kind);
        open.append(prompt);
        // The local shared pointer keeps the prompt alive through the wait and until its decision
        // is read, even after it has left the list.
        co_await qCoro(prompt.get(), &Prompt::answered);
        open.removeOne(prompt);
        co_return *prompt->decision;
    }
};

// The answers the page's requests got, in the order they were made.
struct Requests {
    // Each answer has its own shared slot, which a waiting coroutine can still fill after the list
    // has grown and moved its elements.
    QList<std::shared_ptr<std::optional<PermissionDecision>>> answers;

    // Starts a request without waiting for it; the slot stays empty until the request is settled.
    void make(platform::PermissionRequests &requests, FakeUser &user, PermissionKind kind,
              const QString &origin = u"https://localhost:8443/"_s,
              platform::PermissionDetail detail = platform::PermissionDetail::None) {
        auto answer = std::make_shared<std::optional<PermissionDecision>>();
        answers.append(answer);
        // The task and the slot are passed as parameters because a coroutine keeps those in its
        // frame. Captures would belong to the lambda, which is gone after this statement.
        [](QCoro::Task<PermissionDecision> task,
           std::shared_ptr<std::optional<PermissionDecision>> into) -> QCoro::Task<> {
            *into = co_await std::move(task);
        }(requests.ask(user.callback(), QUrl(origin), kind, detail), answer);
    }

    int settled() const {
        return int(
            std::count_if(answers.begin(), answers.end(), [](const auto &a) { return a->has_value(); }));
    }
    // A request still waiting reads as None, the same as a dismissal, so wait for settled() before
    // comparing.
    QList<PermissionDecision> decisions() const {
        QList<PermissionDecision> all;
        for (const auto &answer : answers)
            all << answer->value_or(PermissionDecision::None);
        return all;
    }
};

} // namespace

class TestPermissionRequests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStormIsOnePromptPerKind();
    void originsDoNotShareAPrompt();
    void unknownKindsOfOtherDetailDoNotShareAPrompt();
    void threeRefusalsSilenceTheKindUntilTheNextLoad_data();
    void threeRefusalsSilenceTheKindUntilTheNextLoad();
    void promptsOfAnEarlierLoadNeitherCountNorAreJoined();
};

void TestPermissionRequests::aStormIsOnePromptPerKind() {
    platform::PermissionRequests permissions;
    FakeUser user;
    Requests requests;
    for (int i = 0; i < 50; ++i) {
        requests.make(permissions, user, PermissionKind::Notifications);
        requests.make(permissions, user, PermissionKind::GeoLocation);
    }
    // A hundred requests, but one prompt for each of the two kinds.
    QCOMPARE(user.asked, 2);
    QCOMPARE(user.open.size(), 2);
    QCOMPARE(platform::toString(user.open[0]->kind), u"PermissionKind.notifications"_s);
    QCOMPARE(platform::toString(user.open[1]->kind), u"PermissionKind.geoLocation"_s);

    user.open[0]->answer(PermissionDecision::Allow);
    QTRY_COMPARE(requests.settled(), 50);
    // The notification prompt has left the list, so index 0 is now the one for location.
    user.open[0]->answer(PermissionDecision::Deny);
    QTRY_COMPARE(requests.settled(), 100);
    // The kinds were requested in turn: even indexes are notifications, odd ones location.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(requests.decisions()[i], i % 2 == 0 ? PermissionDecision::Allow : PermissionDecision::Deny);

    // Answered prompts are closed: the next request asks again.
    requests.make(permissions, user, PermissionKind::Notifications);
    QCOMPARE(user.asked, 3);
}

void TestPermissionRequests::originsDoNotShareAPrompt() {
    platform::PermissionRequests permissions;
    FakeUser user;
    Requests requests;
    requests.make(permissions, user, PermissionKind::Camera, u"https://localhost:8443/"_s);
    requests.make(permissions, user, PermissionKind::Camera, u"https://other.example/"_s);
    QCOMPARE(user.asked, 2);
    // Answering the second prompt first shows that the answer reaches its own origin only; the
    // first request is still waiting.
    user.open[1]->answer(PermissionDecision::Allow);
    QTRY_COMPARE(requests.settled(), 1);
    QVERIFY(!requests.answers[0]->has_value());
}

void TestPermissionRequests::unknownKindsOfOtherDetailDoNotShareAPrompt() {
    platform::PermissionRequests permissions;
    FakeUser user;
    Requests requests;
    const QString origin = u"https://localhost:8443/"_s;
    // Allowing the pointer lock must not share the screen.
    requests.make(permissions, user, PermissionKind::Unknown, origin,
                  platform::PermissionDetail::PointerLock);
    requests.make(permissions, user, PermissionKind::Unknown, origin,
                  platform::PermissionDetail::ScreenShare);
    QCOMPARE(user.asked, 2);
    user.open[0]->answer(PermissionDecision::Allow);
    QTRY_COMPARE(requests.settled(), 1);
    QVERIFY(!requests.answers[1]->has_value());
}

// In a row that silences, the third refusal has to be the last answer: a request made after it
// would open no prompt, and the loop expects one each time.
void TestPermissionRequests::threeRefusalsSilenceTheKindUntilTheNextLoad_data() {
    QTest::addColumn<QList<PermissionDecision>>("answers");
    QTest::addColumn<bool>("silenced");
    using D = PermissionDecision;
    QTest::newRow("three denials") << QList<D>{D::Deny, D::Deny, D::Deny} << true;
    QTest::newRow("three dismissals") << QList<D>{D::None, D::None, D::None} << true;
    QTest::newRow("denials and dismissals") << QList<D>{D::None, D::Deny, D::None} << true;
    QTest::newRow("two refusals") << QList<D>{D::Deny, D::None} << false;
    // Allowing does not count; refusals need not follow one another.
    QTest::newRow("refusals around an allow") << QList<D>{D::Deny, D::Allow, D::Deny} << false;
    // The count goes 1 with the denial, stays 1 with the allow, then reaches 2 with the dismissal
    // and 3 with the last denial.
    QTest::newRow("three refusals around an allow") << QList<D>{D::Deny, D::Allow, D::None, D::Deny} << true;
}

void TestPermissionRequests::threeRefusalsSilenceTheKindUntilTheNextLoad() {
    QFETCH(QList<PermissionDecision>, answers);
    QFETCH(bool, silenced);
    platform::PermissionRequests permissions;
    FakeUser user;
    Requests requests;
    for (const PermissionDecision answer : answers) {
        requests.make(permissions, user, PermissionKind::Notifications);
        QCOMPARE(user.open.size(), 1);
        user.open[0]->answer(answer);
        // The prompt must be closed before the next round, or the next request could join it
        // instead of opening its own.
        QTRY_VERIFY(user.open.isEmpty());
    }
    QTRY_COMPARE(requests.settled(), answers.size());

    const int asked = user.asked;
    requests.make(permissions, user, PermissionKind::Notifications);
    QCOMPARE(user.asked, silenced ? asked : asked + 1);
    if (silenced) {
        // A silenced request is not left hanging: it settles as denied without a prompt.
        QTRY_COMPARE(requests.settled(), answers.size() + 1);
        QCOMPARE(requests.decisions().constLast(), PermissionDecision::Deny);
        // Another kind is still asked.
        requests.make(permissions, user, PermissionKind::GeoLocation);
        QCOMPARE(user.asked, asked + 1);
        user.open[0]->answer(PermissionDecision::None);
        QTRY_VERIFY(user.open.isEmpty());
        // The next load asks again.
        permissions.pageLoaded();
        requests.make(permissions, user, PermissionKind::Notifications);
        // Two more than before: one prompt for location and one for notifications after the load.
        QCOMPARE(user.asked, asked + 2);
    }
}

void TestPermissionRequests::promptsOfAnEarlierLoadNeitherCountNorAreJoined() {
    platform::PermissionRequests permissions;
    FakeUser user;
    Requests requests;
    requests.make(permissions, user, PermissionKind::Notifications);
    const std::shared_ptr<Prompt> earlier = user.open[0];
    // A load does not close the open prompt, so the earlier one stays at index 0 and each new one
    // comes at index 1.
    permissions.pageLoaded();
    // The new document's requests get prompts of their own, not the old one's.
    for (int i = 0; i < 2; ++i) {
        requests.make(permissions, user, PermissionKind::Notifications);
        QCOMPARE(user.open.size(), 2);
        user.open[1]->answer(PermissionDecision::Deny);
        QTRY_COMPARE(user.open.size(), 1);
    }
    // Refused late, for a document that is gone: not a third refusal of this one.
    earlier->answer(PermissionDecision::Deny);
    // All three are settled: the two of this load and the late one, whose own request still gets
    // its answer.
    QTRY_COMPARE(requests.settled(), 3);
    requests.make(permissions, user, PermissionKind::Notifications);
    // This load has two refusals, so a prompt opens. Had the late one counted, there would be
    // three and the list would be empty.
    QCOMPARE(user.open.size(), 1);
}

// The waits need a running event loop, but no widgets.
QTEST_GUILESS_MAIN(TestPermissionRequests)
#include "tst_permission_requests.moc"
