#include "instance/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr QByteArrayView activateRequest = "activate\n";
constexpr QByteArrayView activatedReply = "activated\n";
constexpr qint64 longestLine = 64;
// The first start may be between taking the lock and listening, or busy for a moment.
constexpr std::chrono::seconds patience{5};

QString serverNameFor(const QString &profileDir) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir(profileDir).absolutePath().toUtf8(), QCryptographicHash::Sha256);
    const QString name =
        QCoreApplication::applicationName() + u'-' + QString::fromLatin1(digest.toHex().left(16));
#ifdef Q_OS_UNIX
    // In the user's own runtime folder no other user can take the socket's name first.
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtimeDir.isEmpty())
        return QDir(runtimeDir).filePath(name);
#endif
    return name;
}

} // namespace

SingleInstance::SingleInstance(const QString &profileDir, QObject *parent)
    : QObject(parent)
    , m_serverName(serverNameFor(profileDir))
    , m_lock(QDir(profileDir).filePath(u"instance.lock"_s)) {
    QDir().mkpath(profileDir);
    // Never stale by age while its process runs; a lock whose process is gone is taken over.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return;
        // Nothing keeps a second start out, but that is no reason to keep this one from starting.
        qWarning().noquote()
            << tr("Cannot create %1: a second start will not find this one.").arg(m_lock.fileName());
    }
    m_first = true;
    // A socket left by a run that crashed would stop listening.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qWarning().noquote() << tr("Cannot listen on %1 (%2): a second start will not find this one.")
                                    .arg(m_serverName, m_server->errorString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            answer(socket);
    });
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::answer(QLocalSocket *socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that says nothing useful is not waited for.
    QTimer::singleShot(patience, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > longestLine)
                socket->abort();
            return;
        }
        if (socket->readLine(longestLine + 1) == activateRequest) {
            Q_EMIT activationRequested();
            socket->write(activatedReply.data(), activatedReply.size());
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}

QString SingleInstance::activateFirst() const {
    QLocalSocket socket;
    const QDeadlineTimer deadline(patience);
    socket.connectToServer(m_serverName);
    while (!socket.waitForConnected(200) && !deadline.hasExpired()) {
        QThread::msleep(100);
        socket.connectToServer(m_serverName);
    }
    qint64 pid = 0;
    QString host, application;
    m_lock.getLockInfo(&pid, &host, &application);
    if (socket.state() != QLocalSocket::ConnectedState)
        return tr("The application is already running (process %1) but cannot be reached. Close it, or end "
                  "that process, and start again.")
            .arg(pid);
    socket.write(activateRequest.data(), activateRequest.size());
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && socket.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime())))) {
    }
    if (socket.readLine(longestLine + 1) != activatedReply)
        return tr("The application is already running (process %1) but does not answer. Close it, or end "
                  "that process, and start again.")
            .arg(pid);
    return {};
}

} // namespace platform
