#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace platform {

// One running application per user and profile. The first start holds a lock in the profile's
// folder and listens on a local socket; a later start asks it to come to the front instead of
// opening the same profile a second time. A lock or socket left by a crashed run is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // profileDir: the folder of the data that must not be opened twice.
    explicit SingleInstance(const QString &profileDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first start: it holds the lock and listens.
    bool isFirst() const { return m_first; }
    // From a later start: asks the first to come to the front. Empty when it answered, otherwise
    // what to tell the user.
    QString activateFirst() const;

    // The socket's name, derived from the profile's folder.
    const QString &serverName() const { return m_serverName; }

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void activationRequested();

private:
    void answer(QLocalSocket *socket);

    QString m_serverName;
    QLockFile m_lock;
    bool m_first = false;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
