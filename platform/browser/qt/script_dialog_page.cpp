#include "browser/qt/script_dialog_page.h"

#include "async/detached.h"
#include "browser/qt/page_input_watcher.h"
#include "browser/qt/page_life.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

namespace platform {
namespace {

// How long a page has to answer a close before it is closed anyway: with the engine's own teardown,
// the window is gone within a second.
constexpr std::chrono::milliseconds closeAnswerTime{800};

// The engine's own text for the question of a page's beforeunload handler, which it asks through
// javaScriptConfirm.
bool isLeavePageQuestion(const QString &message) {
    return message ==
           QCoreApplication::translate(
               "QWebEnginePage",
               "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

struct ScriptDialogPage::Waiting {
    bool done = false;
    std::optional<ScriptDialogAnswer> answer;
    QEventLoop *loop = nullptr;
};

class ScriptDialogPage::CloseRequest : public QObject {
    Q_OBJECT

public:
    void decide(bool mayClose) {
        if (result)
            return;
        result = mayClose;
        Q_EMIT decided();
    }

    std::optional<bool> result;
    // The page asked the user whether to leave: its answer decides, not the time.
    bool asked = false;

Q_SIGNALS:
    void decided();
};

ScriptDialogPage::ScriptDialogPage(QWebEngineProfile *profile, std::shared_ptr<Settings> settings)
    : QWebEnginePage(profile)
    , m_life(new PageLife(this))
    , m_files(std::move(settings)) {
    connect(m_life, &PageLife::gone, this, &ScriptDialogPage::endDialog);
    // While it is being asked to close, the same signal answers that request.
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (!m_closeRequest)
            Q_EMIT closedItself();
    });
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_row.pageLoaded();
    });
}

ScriptDialogPage::~ScriptDialogPage() {
    Q_ASSERT_X(!isInDialog(), "~ScriptDialogPage", "deleted while the engine waits for a dialog's answer");
}

void ScriptDialogPage::watchUserIn(const PageInputWatcher *acts) {
    // Clicks and keys meant for the page tell that the user is still using it.
    const auto acted = [this] { m_row.userActed(); };
    connect(acts, &PageInputWatcher::clicked, this, acted);
    connect(acts, &PageInputWatcher::keyPressed, this, acted);
}

void ScriptDialogPage::endDialog() {
    m_files.cancel();
    for (const std::shared_ptr<Waiting> &waiting : std::as_const(m_waiting)) {
        if (waiting->loop)
            waiting->loop->quit();
    }
}

void ScriptDialogPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message) {
    run({.kind = ScriptDialogKind::Alert, .origin = securityOrigin, .message = message});
}

bool ScriptDialogPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message) {
    if (isLeavePageQuestion(message))
        return run({.kind = ScriptDialogKind::LeavePage, .origin = securityOrigin}).accepted;
    return run({.kind = ScriptDialogKind::Confirm, .origin = securityOrigin, .message = message}).accepted;
}

bool ScriptDialogPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                        const QString &defaultValue, QString *result) {
    const ScriptDialogAnswer answer = run({.kind = ScriptDialogKind::Prompt,
                                           .origin = securityOrigin,
                                           .message = message,
                                           .defaultText = defaultValue});
    if (answer.accepted)
        *result = answer.text;
    return answer.accepted;
}

QStringList ScriptDialogPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                          const QStringList &acceptedMimeTypes) {
    return m_files.choose(QWebEngineView::forPage(this), mode, oldFiles, acceptedMimeTypes);
}

ScriptDialogAnswer ScriptDialogPage::run(ScriptDialogRequest request) {
    const bool leaving = request.kind == ScriptDialogKind::LeavePage;
    // A page that may not ask can never keep the user: it is left, and its other dialogs go unseen.
    const ScriptDialogAnswer unasked{.accepted = leaving};
    const ScriptDialogCallback callback = m_callback;
    if (!callback || (m_closeRequest && !leaving))
        return unasked;
    const ScriptDialogRow::Verdict verdict = m_row.next();
    if (verdict == ScriptDialogRow::Verdict::Suppress)
        return unasked;
    request.offerSilence = verdict == ScriptDialogRow::Verdict::ShowWithSilence;
    // The beforeunload question comes without an origin.
    if (request.origin.isEmpty())
        request.origin = url();
    const std::shared_ptr<CloseRequest> closeRequest = leaving ? m_closeRequest : nullptr;
    if (closeRequest)
        closeRequest->asked = true;

    const auto waiting = std::make_shared<Waiting>();
    m_waiting.append(waiting);
    startDetached(awaitAnswer(callback(std::move(request)), waiting));
    if (!waiting->done) {
        // The one place where this waits in a local event loop: the engine needs the answer before
        // this returns (see the class comment).
        QEventLoop loop;
        waiting->loop = &loop;
        loop.exec();
        waiting->loop = nullptr;
    }
    m_waiting.removeOne(waiting);

    const ScriptDialogAnswer answer = waiting->answer.value_or(ScriptDialogAnswer{});
    m_row.answered(answer.silence);
    if (closeRequest)
        closeRequest->decide(answer.accepted);
    return answer;
}

QCoro::Task<> ScriptDialogPage::awaitAnswer(QCoro::Task<ScriptDialogAnswer> answer,
                                            std::shared_ptr<Waiting> waiting) {
    // Done even when the callback fails, so the engine's call never waits for good.
    struct Finish {
        Waiting &waiting;
        ~Finish() {
            waiting.done = true;
            if (waiting.loop)
                waiting.loop->quit();
        }
    } finish{*waiting};
    waiting->answer = co_await std::move(answer);
}

QCoro::Task<bool> ScriptDialogPage::requestClose() {
    std::shared_ptr<CloseRequest> request = m_closeRequest;
    if (!request) {
        request = std::make_shared<CloseRequest>();
        m_closeRequest = request;
        CloseRequest *raw = request.get();
        connect(this, &QWebEnginePage::windowCloseRequested, raw, [raw] { raw->decide(true); });
        connect(this, &QObject::destroyed, raw, [raw] { raw->decide(true); });
        QTimer::singleShot(closeAnswerTime, raw, [raw] {
            if (!raw->asked)
                raw->decide(true);
        });
        // A dialog being awaited holds up the renderer, which then could not run beforeunload.
        endDialog();
        triggerAction(QWebEnginePage::RequestClose);
    }
    const QPointer<ScriptDialogPage> self(this);
    if (!request->result)
        co_await qCoro(request.get(), &CloseRequest::decided);
    if (self && self->m_closeRequest == request)
        self->m_closeRequest.reset();
    co_return *request->result;
}

} // namespace platform

#include "script_dialog_page.moc"
