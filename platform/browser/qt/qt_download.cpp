/*
 * Presents an engine download request as a Download. The constructor directs the request to the
 * chosen path, connects its signals and accepts it; from then on those signals lead to changed().
 * The state is not stored but worked out on each call from m_failure and the request, with the
 * failure text taking precedence. An interruption reported by the engine and a restart noticed in
 * the byte count both end in fail(), which records the text and cancels the request.
 */
#include "browser/qt/qt_download.h"

#include <QFileInfo>
#include <QWebEngineDownloadRequest>

namespace platform {
namespace {

// Reasons are grouped by what the user can do about them, so several share one text.
QString failureText(const QWebEngineDownloadRequest &request) {
    using Reason = QWebEngineDownloadRequest::DownloadInterruptReason;
    switch (request.interruptReason()) {
    case Reason::FileAccessDenied:
        return QtDownload::tr("The download folder cannot be written to. Check its permissions.");
    case Reason::FileNoSpace:
        return QtDownload::tr("The disk is full. Free some space and try again.");
    case Reason::FileNameTooLong:
        return QtDownload::tr("The file name is too long for the download folder.");
    case Reason::FileTooLarge:
        return QtDownload::tr("The file is too large for the download folder's disk.");
    case Reason::FileVirusInfected:
    case Reason::FileBlocked:
    case Reason::FileSecurityCheckFailed:
        return QtDownload::tr("The system blocked this file.");
    case Reason::FileFailed:
    case Reason::FileTransientError:
        return QtDownload::tr("The file could not be written. Try again.");
    case Reason::FileTooShort:
    case Reason::FileHashMismatch:
        return QtDownload::tr("The file arrived incomplete. Try again.");
    case Reason::NetworkFailed:
    case Reason::NetworkTimeout:
    case Reason::NetworkDisconnected:
    case Reason::NetworkInvalidRequest:
        return QtDownload::tr("The connection was lost. Try again.");
    case Reason::NetworkServerDown:
    case Reason::ServerUnreachable:
        return QtDownload::tr("The server cannot be reached. Check the connection and try again.");
    case Reason::ServerFailed:
    case Reason::ServerBadContent:
        return QtDownload::tr("The server could not send the file. Try again later.");
    case Reason::ServerUnauthorized:
    case Reason::ServerForbidden:
        return QtDownload::tr("The server refused the download. Sign in again and retry.");
    case Reason::ServerCertProblem:
        return QtDownload::tr("The server's certificate is not trusted.");
    // These two carry no cause worth a text of their own and go on to the engine's wording below.
    case Reason::NoReason:
    case Reason::UserCanceled:
        break;
    }
    const QString engineSays = request.interruptReasonString();
    // The result must not be empty: state() knows a recorded failure by its text, and without one
    // the request that fail() cancels would read as Cancelled.
    return engineSays.isEmpty() ? QtDownload::tr("The download failed. Try again.") : engineSays;
}

} // namespace

QtDownload::QtDownload(QWebEngineDownloadRequest *request, QString path, QObject *parent)
    : Download(parent)
    , m_request(request)
    , m_path(std::move(path)) {
    // The engine takes folder and name separately: "/home/u/a.pdf" becomes "/home/u" and "a.pdf".
    const QFileInfo target(m_path);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &QtDownload::onReceivedBytesChanged);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &Download::changed);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, &QtDownload::onStateChanged);
    // Accepting comes last, because the engine takes a folder and name only before it.
    request->accept();
}

// `failure` must not be empty: with no request, state() would otherwise report Cancelled instead
// of Failed.
QtDownload::QtDownload(QString path, QString failure, QObject *parent)
    : Download(parent)
    , m_path(std::move(path))
    , m_failure(std::move(failure)) {}

QtDownload::~QtDownload() {
    cancel();
}

QString QtDownload::fileName() const {
    return QFileInfo(m_path).fileName();
}

qint64 QtDownload::receivedBytes() const {
    return m_request ? m_request->receivedBytes() : 0;
}

// -1 stands for an unknown size, as it does in the engine, so it must not be used as a divisor for
// progress.
qint64 QtDownload::totalBytes() const {
    return m_request ? m_request->totalBytes() : -1;
}

Download::State QtDownload::state() const {
    // Checked before the request, which fail() has cancelled: its own state would hide the
    // failure.
    if (!m_failure.isEmpty())
        return State::Failed;
    if (!m_request)
        return State::Cancelled;
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        return State::InProgress;
    case QWebEngineDownloadRequest::DownloadCompleted:
        return State::Completed;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        return State::Failed;
    case QWebEngineDownloadRequest::DownloadCancelled:
        break;
    }
    return State::Cancelled;
}

void QtDownload::cancel() {
    // InProgress is returned only with a live request, so m_request needs no null check below.
    // Ended downloads are left as they are.
    if (state() != State::InProgress)
        return;
    m_request->cancel();
}

void QtDownload::onReceivedBytesChanged() {
    const qint64 received = m_request->receivedBytes();
    // After a dropped connection the engine starts over from nothing and then waits for good;
    // that is a failure the user can retry, not a download that stays at 0 bytes.
    if (received < m_mostReceived && state() == State::InProgress) {
        fail(QtDownload::tr("The connection was lost. Try again."));
        return;
    }
    // The highest count so far, against which the next report is compared: after 5000 bytes a
    // report of 0 fails the download, while 5000 again passes.
    m_mostReceived = received;
    Q_EMIT changed();
}

void QtDownload::onStateChanged() {
    if (m_request && m_request->state() == QWebEngineDownloadRequest::DownloadInterrupted) {
        fail(failureText(*m_request));
        return;
    }
    Q_EMIT changed();
}

// Both callers have just read from m_request, so it is not null here.
void QtDownload::fail(QString why) {
    // Set before the cancel, so that a state change reported during it already finds Failed in
    // state().
    m_failure = std::move(why);
    // Stops the engine's own attempt, which would otherwise wait on; cancelling removes its file.
    m_request->cancel();
    // Both callers return right after fail(), so this signal also stands for theirs.
    Q_EMIT changed();
}

} // namespace platform
