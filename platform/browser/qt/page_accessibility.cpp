#include "browser/qt/page_accessibility.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void exposePageContentToAccessibility() {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArray("1"));
}

} // namespace platform
