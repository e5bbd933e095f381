#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The local HTTPS service (service/local_service.py) on two free ports, with a certificate made
// for this run. Its home trusts that certificate; a test points HOME at it before the engine starts.
class LocalService {
public:
    LocalService();
    ~LocalService();

    // Empty when the service runs; otherwise what went wrong.
    QString start();
    QUrl url(const QString &pathAndQuery) const;
    // The same service on its second port: another origin.
    QUrl secondUrl(const QString &pathAndQuery) const;
    QString home() const;
    // Each request the service has seen, as "METHOD /path?query", oldest first.
    QStringList requests() const;
    // The value of `name` in the latest /report request that has it, or an empty string.
    QString latestReport(const QString &name) const;
    // Return once connections are refused, and once the service listens again on the same ports;
    // false (with a warning) when the service did not confirm.
    bool stopListening();
    bool resumeListening();

private:
    bool sendSignal(int number, const QByteArray &expected);
    QByteArray nextLine(int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
    int m_secondPort = 0;
};
