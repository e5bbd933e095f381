#pragma once

#include <QString>

// The service's sign-in page; its host is a build setting.
inline QString startAddress() {
    return QStringLiteral(SERVICE_START_URL);
}
