#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The local HTTPS service on a free port, with a certificate made for this run. Its home trusts
// that certificate; a test points HOME at it before the engine starts.
class LocalService {
public:
    LocalService();
    ~LocalService();

    // Empty when the service runs; otherwise what went wrong.
    QString start();
    QUrl url(const QString &pathAndQuery) const;
    QString home() const;
    // Each request the service has seen, as "METHOD /path?query".
    QStringList requests() const;
    // The value of `name` in the latest /report request that has it, or an empty string.
    QString latestReport(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
