/*
 * Runs the service script as a child process and talks to it through its standard output and Unix
 * signals. start() waits for the line that names both ports, and the URLs are built from these.
 * Stopping and resuming send a signal and then wait for the line that confirms it, all read
 * through nextLine() from one shared buffer. What the pages asked for is read from the log in the
 * run folder, afresh at each call.
 */
#include "local_service.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

// What the service prints (see service/local_service.py).
constexpr QByteArrayView readyLine = "listening on ";
constexpr QByteArrayView stoppedLine = "stopped listening";
// Making the certificate takes a few seconds on a busy machine.
constexpr int startTimeoutMs = 60000;
constexpr int signalTimeoutMs = 15000;

} // namespace

LocalService::LocalService() = default;

// Asks first and kills after ten seconds. The wait matters: m_dir removes its folder after this,
// and the process should no longer be using it.
LocalService::~LocalService() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString LocalService::start() {
    if (!m_dir.isValid())
        return u"cannot make a temporary folder: "_s + m_dir.errorString();
    // Errors go straight to the test's own error output, so they never mix with the lines that
    // nextLine() reads.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --watch-stdin: the service ends with this process, even when a test crashes.
    m_process.start(u"" PYTHON_EXECUTABLE ""_s,
                    {u"" LOCAL_SERVICE_SCRIPT ""_s, u"--run-dir"_s, m_dir.path(), u"--port"_s, u"0"_s,
                     u"--second-port"_s, u"0"_s, u"--watch-stdin"_s});
    const QByteArray line = nextLine(startTimeoutMs);
    if (!line.startsWith(readyLine))
        return u"the local service did not start (%1): %2"_s.arg(m_process.errorString(),
                                                                 QString::fromUtf8(line));
    static const QRegularExpression port(u"https://localhost:(\\d+)"_s);
    QRegularExpressionMatchIterator ports = port.globalMatch(QString::fromUtf8(line));
    m_port = ports.hasNext() ? ports.next().captured(1).toInt() : 0;
    m_secondPort = ports.hasNext() ? ports.next().captured(1).toInt() : 0;
    if (m_port == 0 || m_secondPort == 0)
        return u"the local service said where it listens in a way not understood: "_s +
               QString::fromUtf8(line);
    return {};
}

// One deadline covers all the reads, however small the pieces that arrive. Without a full line in
// time the result is empty, and the partial text stays buffered.
QByteArray LocalService::nextLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_output.contains('\n')) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        m_output += m_process.readAllStandardOutput();
    }
    const qsizetype end = m_output.indexOf('\n');
    if (end < 0)
        return {};
    const QByteArray line = m_output.left(end);
    // What follows the line is kept for the next call: "a\nb" returns "a" and leaves "b".
    m_output.remove(0, end + 1);
    return line;
}

bool LocalService::sendSignal(int number, const QByteArray &expected) {
    // The state is checked first because the process id is 0 when nothing runs, and kill() with 0
    // would signal the test's own process group.
    if (m_process.state() != QProcess::Running || ::kill(pid_t(m_process.processId()), number) != 0) {
        qWarning("the local service is not running");
        return false;
    }
    const QByteArray line = nextLine(signalTimeoutMs);
    if (!line.startsWith(expected)) {
        qWarning("the local service said '%s', expected '%s'", line.constData(), expected.constData());
        return false;
    }
    return true;
}

bool LocalService::stopListening() {
    return sendSignal(SIGUSR1, stoppedLine.toByteArray());
}

bool LocalService::resumeListening() {
    // The ports are not read again from this line; those from start() stay in use.
    return sendSignal(SIGUSR2, readyLine.toByteArray());
}

QUrl LocalService::url(const QString &pathAndQuery) const {
    // The path is put in last, so an escape such as %20 in it is never taken for a marker. It has
    // to begin with a slash.
    return QUrl(u"https://localhost:%1%2"_s.arg(m_port).arg(pathAndQuery));
}

QUrl LocalService::secondUrl(const QString &pathAndQuery) const {
    return QUrl(u"https://localhost:%1%2"_s.arg(m_secondPort).arg(pathAndQuery));
}

QString LocalService::home() const {
    return m_dir.filePath(u"home"_s);
}

QStringList LocalService::requests() const {
    QFile log(m_dir.filePath(u"requests.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString LocalService::latestReport(const QString &name) const {
    const QStringList lines = requests();
    // Newest first. Reports without the item are skipped, so an older one can still answer.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->startsWith(u"GET /report?"_s))
            continue;
        const QUrlQuery query(line->mid(int(qstrlen("GET /report?"))));
        if (query.hasQueryItem(name))
            return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    return {};
}
