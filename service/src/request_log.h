#pragma once

#include <QFile>
#include <QString>

// Appends one line per request, flushed at once so readers see it immediately.
class RequestLog {
public:
    // An empty path disables logging.
    bool open(const QString &path, QString *error);
    void append(const QByteArray &method, const QByteArray &target);

private:
    QFile m_file;
};
