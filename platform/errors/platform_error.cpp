/*
 * Joins code and message into the UTF-8 bytes that what() returns, such as "no-screen: null"
 * without a message.
 */
#include "errors/platform_error.h"

using namespace Qt::StringLiterals;

namespace platform {

PlatformError::PlatformError(const ErrorCode &code, std::optional<QString> message)
    : PlatformError(code.name.toString(), std::move(message)) {}

// m_what reads the members, initialised before it in declaration order, because the parameters are
// moved from.
PlatformError::PlatformError(QString code, std::optional<QString> message)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_what((m_code + u": " + m_message.value_or(u"null"_s)).toUtf8()) {}

} // namespace platform
