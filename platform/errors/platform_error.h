#pragma once

#include "errors/error_codes.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

namespace platform {

// The error a call into a native component raises: a code, always present, and a message that
// tells the user what to do, which may be absent.
class PlatformError : public std::exception {
public:
    explicit PlatformError(const ErrorCode &code, std::optional<QString> message = std::nullopt);
    // A code of its own, for stand-ins of the native components.
    explicit PlatformError(QString code, std::optional<QString> message = std::nullopt);

    const QString &code() const noexcept { return m_code; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    std::optional<QString> m_message;
    QByteArray m_what;
};

} // namespace platform
