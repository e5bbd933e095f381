/*
 * Opens an append-only log file and adds a line per request; with no path the file stays closed
 * and append does nothing.
 */
#include "request_log.h"

bool RequestLog::open(const QString &path, QString *error) {
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

void RequestLog::append(const QByteArray &method, const QByteArray &target) {
    if (m_file.isOpen())
        m_file.write(method + ' ' + target + '\n');
}
