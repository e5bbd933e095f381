#include "local_service.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

LocalService::LocalService() = default;

LocalService::~LocalService() {
    m_process.kill();
    m_process.waitForFinished();
}

QString LocalService::start() {
    QProcess cert;
    cert.setProcessChannelMode(QProcess::MergedChannels);
    cert.start(u"" LOCAL_SCRIPTS_DIR "/make-local-cert.sh"_s, {m_dir.path()});
    if (!cert.waitForFinished(30000) || cert.exitCode() != 0)
        return u"make-local-cert.sh failed: "_s + QString::fromUtf8(cert.readAll());

    m_port = freePort();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(u"" LOCAL_SERVICE_PATH ""_s,
                    {u"--port"_s, QString::number(m_port), u"--cert"_s, m_dir.filePath(u"cert.pem"_s),
                     u"--key"_s, m_dir.filePath(u"key.pem"_s), u"--log"_s,
                     m_dir.filePath(u"requests.log"_s)});
    QDeadlineTimer deadline(15000);
    QByteArray output;
    while (!output.contains("listening on") && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
            break;
        output += m_process.readAllStandardOutput();
    }
    if (!output.contains("listening on"))
        return u"local-service did not start: "_s + QString::fromUtf8(output);
    return {};
}

QUrl LocalService::url(const QString &pathAndQuery) const {
    return QUrl(u"https://localhost:%1%2"_s.arg(m_port).arg(pathAndQuery));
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
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->startsWith(u"GET /report?"_s))
            continue;
        const QUrlQuery query(line->mid(int(qstrlen("GET /report?"))));
        if (query.hasQueryItem(name))
            return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    return {};
}
