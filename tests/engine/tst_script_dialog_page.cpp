// The page's own dialogs and its beforeunload handler through the Qt WebEngine handle, on real
// pages. The engine waits for each answer inside its call, so the fake user answers from the event
// loop, never from the test's own code.
#include "async/detached.h"
#include "browser/browser_view.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "run_task.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using platform::ScriptDialogAnswer;
using platform::ScriptDialogKind;
using platform::ScriptDialogRequest;

namespace {

const QUrl pageUrl(u"https://dialogs.test/page"_s);

QString evaluate(QWebEnginePage *page, const QString &script) {
    QString result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not finish: %s", qPrintable(script));
    return result;
}

// Answers each dialog from a script of answers, a little later, as a user would; with no answer
// left it leaves the dialog open, and `then` (if set) runs from the event loop once it is asked.
// The test's own code waits below the engine's call while a dialog is open: only `then` can end it.
struct FakeUser {
    QList<ScriptDialogRequest> asked;
    QList<ScriptDialogAnswer> answers;
    // Answers with silence whenever it is offered.
    bool silenceWhenOffered = false;
    std::function<void()> then;

    platform::ScriptDialogCallback callback() {
        return [this](ScriptDialogRequest request) { return answer(std::move(request)); };
    }

    QCoro::Task<ScriptDialogAnswer> answer(ScriptDialogRequest request) {
        asked << request;
        if (then)
            QTimer::singleShot(100, then);
        if (silenceWhenOffered && request.offerSilence)
            co_return ScriptDialogAnswer{.silence = true};
        if (answers.isEmpty()) {
            QObject never;
            co_await qCoro(&never, &QObject::destroyed);
        }
        QTimer timer;
        timer.start(50);
        co_await qCoro(&timer, &QTimer::timeout);
        co_return answers.takeFirst();
    }
};

// A started handle in an application frame, with the fake user's callback.
struct DialogPage {
    FakeUser user;
    platform::NavigatorKey key;
    platform::QtBrowserViewHandle handle;
    std::unique_ptr<platform::ApplicationFrame> frame;

    DialogPage() {
        runTask(handle.start());
        frame = std::make_unique<platform::ApplicationFrame>(
            new platform::Navigator(key, new platform::BrowserView(handle, {})));
        frame->resize(800, 600);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        handle.setPageDialogCallbacks({user.callback(), {}, {}, {}});
    }

    bool show(const QString &html) {
        QSignalSpy finished(handle.page(), &QWebEnginePage::loadFinished);
        handle.page()->setHtml(html, pageUrl);
        return finished.wait(20000);
    }
    QString title() const { return handle.page()->title(); }
    // A real click into the page, which the engine counts as the user's own doing (a page that
    // was never used may not ask before it is left), then the text.
    void typeIntoPage(const QString &text) {
        // Clicks until the page has seen one: input that comes before its first frame is dropped.
        QVERIFY(QTest::qWaitFor(
            [this] {
                if (QWidget *input = handle.view()->focusProxy())
                    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(30, 30));
                return evaluate(handle.page(), u"navigator.userActivation.hasBeenActive"_s) == u"true"_s;
            },
            10000));
        evaluate(handle.page(), u"document.querySelector('textarea').value = '%1'"_s.arg(text));
    }
};

// A page whose beforeunload handler asks once its text area has text.
const QString draftPage =
    u"<textarea style='position:absolute;left:0;top:0;width:300px;height:100px' autofocus></textarea><script>"
    u"addEventListener('beforeunload', e => { if (document.querySelector('textarea').value) {"
    u" e.preventDefault(); e.returnValue = ''; } });</script>"_s;

} // namespace

class TestScriptDialogPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogsReturnTheUsersAnswers();
    void fromTheThirdInARowTheUserMaySilenceThePage();
    void aClickOnThePageBreaksTheRow();
    void anotherLoadEndsAnOpenDialog();
    void releaseWhileADialogIsOpen();
    void closingRunsBeforeUnload_data();
    void closingRunsBeforeUnload();
    void closingAnswersWithinASecond_data();
    void closingAnswersWithinASecond();
};

void TestScriptDialogPage::initTestCase() {
    // The engine's data stays out of the user's home.
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
}

void TestScriptDialogPage::dialogsReturnTheUsersAnswers() {
    DialogPage page;
    page.user.answers = {{}, {.accepted = true}, {.accepted = true, .text = u"typed <i>&"_s}};
    QVERIFY(page.show(u"<script>alert('Saved <b>&</b>');"
                      u"const c = confirm('Delete?'); const p = prompt('Name:', 'a \"b\"');"
                      u"document.title = c + '|' + p;</script>"_s));
    QTRY_COMPARE(page.title(), u"true|typed <i>&"_s);
    QCOMPARE(page.user.asked.size(), 3);
    QCOMPARE(page.user.asked[0].kind, ScriptDialogKind::Alert);
    QCOMPARE(page.user.asked[0].message, u"Saved <b>&</b>"_s);
    QCOMPARE(page.user.asked[0].origin.host(), u"dialogs.test"_s);
    QCOMPARE(page.user.asked[1].kind, ScriptDialogKind::Confirm);
    QCOMPARE(page.user.asked[2].kind, ScriptDialogKind::Prompt);
    QCOMPARE(page.user.asked[2].defaultText, u"a \"b\""_s);
    // Three from one script, with nothing done on the page between them: a row.
    QVERIFY(!page.user.asked[1].offerSilence);
    QVERIFY(page.user.asked[2].offerSilence);
}

void TestScriptDialogPage::fromTheThirdInARowTheUserMaySilenceThePage() {
    DialogPage page;
    page.user.answers = {{}, {}, {}};
    page.user.silenceWhenOffered = true;
    const QString loop =
        u"<script>for (let i = 0; i < 10; ++i) alert(i); document.title = 'done';</script>"_s;
    QVERIFY(page.show(loop));
    QTRY_COMPARE(page.title(), u"done"_s);
    QCOMPARE(page.user.asked.size(), 3);
    QVERIFY(!page.user.asked[1].offerSilence);
    QVERIFY(page.user.asked[2].offerSilence);
    // Until the page loads again.
    page.user.answers = {{}, {}};
    QVERIFY(page.show(loop));
    QTRY_COMPARE(page.title(), u"done"_s);
    QCOMPARE(page.user.asked.size(), 6);
}

void TestScriptDialogPage::aClickOnThePageBreaksTheRow() {
    DialogPage page;
    // More answers than clicks: a dialog left open would hold the test up.
    page.user.answers = QList<ScriptDialogAnswer>(25);
    QVERIFY(
        page.show(u"<div style='position:absolute;inset:0' onclick='alert(\"clicked\")'></div>"
                  u"<script>addEventListener('load', () => { alert(1); alert(2); document.title = 'two'; })"
                  u"</script>"_s));
    QTRY_COMPARE(page.title(), u"two"_s);
    // Clicks until the page has seen one: input that comes before its first frame is dropped.
    bool third = false;
    for (int tries = 0; !third && tries < 20; ++tries) {
        if (QWidget *input = page.handle.view()->focusProxy())
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(30, 30));
        third = QTest::qWaitFor([&page] { return page.user.asked.size() >= 3; }, 500);
    }
    QVERIFY(third);
    QCOMPARE(page.user.asked[2].message, u"clicked"_s);
    // The third dialog, but the user acted on the page since the second.
    QVERIFY(!page.user.asked[2].offerSilence);
}

void TestScriptDialogPage::anotherLoadEndsAnOpenDialog() {
    DialogPage page;
    QSignalSpy dismissed(&page.handle, &platform::BrowserViewHandle::pageGone);
    page.user.then = [&page] {
        platform::startDetached(page.handle.loadUrl(u"data:text/html,%3Ctitle%3Enext%3C/title%3E"_s));
    };
    QVERIFY(page.show(u"<script>addEventListener('load', () => alert('never answered'))</script>"_s));
    QTRY_COMPARE(page.title(), u"next"_s);
    QCOMPARE(page.user.asked.size(), 1);
    QVERIFY(!dismissed.isEmpty());
}

void TestScriptDialogPage::releaseWhileADialogIsOpen() {
    DialogPage page;
    const QPointer<QWebEnginePage> engine = page.handle.page();
    QSignalSpy dismissed(&page.handle, &platform::BrowserViewHandle::pageGone);
    page.user.then = [&page] { platform::startDetached(page.handle.release()); };
    page.handle.page()->setHtml(u"<script>alert('never answered')</script>"_s, pageUrl);
    QTRY_VERIFY(!page.handle.page());
    QCOMPARE(page.user.asked.size(), 1);
    QVERIFY(!dismissed.isEmpty());
    // The engine's page goes once its call has returned.
    QTRY_VERIFY(!engine);
}

void TestScriptDialogPage::closingRunsBeforeUnload_data() {
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QList<ScriptDialogAnswer>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("mayClose");
    QTest::newRow("nothing typed: no question") << false << QList<ScriptDialogAnswer>{} << false << true;
    QTest::newRow("the user leaves") << true << QList<ScriptDialogAnswer>{{.accepted = true}} << true << true;
    QTest::newRow("the user stays") << true << QList<ScriptDialogAnswer>{{}} << true << false;
}

void TestScriptDialogPage::closingRunsBeforeUnload() {
    QFETCH(bool, typed);
    QFETCH(QList<ScriptDialogAnswer>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, mayClose);
    DialogPage page;
    page.user.answers = answers;
    QVERIFY(page.show(draftPage));
    if (typed) {
        page.typeIntoPage(u"unsaved"_s);
        QTRY_COMPARE(evaluate(page.handle.page(), u"document.querySelector('textarea').value"_s),
                     u"unsaved"_s);
    }
    QCOMPARE(runTask(page.handle.requestClose()), mayClose);
    QCOMPARE(page.user.asked.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(page.user.asked[0].kind, ScriptDialogKind::LeavePage);
}

void TestScriptDialogPage::closingAnswersWithinASecond_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("a hung page") << u"<script>addEventListener('load', () => { document.title = 'busy';"
                                    u" setTimeout(() => { while (true) {} }, 0); })</script>"_s
                                 << false;
    // The close comes while an alert waits for an answer it never gets.
    QTest::newRow("an alert loop") << u"<script>function again() { alert('again'); setTimeout(again, 0); }"
                                      u" addEventListener('load', again)</script>"_s
                                   << true;
}

void TestScriptDialogPage::closingAnswersWithinASecond() {
    QFETCH(QString, html);
    QFETCH(bool, dialogOpen);
    DialogPage page;
    const auto closed = std::make_shared<std::optional<bool>>();
    QElapsedTimer timer;
    auto close = [&page, &timer, closed] {
        timer.start();
        [](platform::QtBrowserViewHandle &handle,
           std::shared_ptr<std::optional<bool>> into) -> QCoro::Task<> {
            *into = co_await handle.requestClose();
        }(page.handle, closed);
    };
    if (dialogOpen)
        page.user.then = close;
    page.handle.page()->setHtml(html, pageUrl);
    if (!dialogOpen) {
        QTRY_COMPARE(page.title(), u"busy"_s);
        close();
    }
    QTRY_VERIFY(closed->has_value());
    QVERIFY(**closed);
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestScriptDialogPage)
#include "tst_script_dialog_page.moc"
