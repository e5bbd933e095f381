/*
 * Answers false through the context's event loop, so `reached` runs after this function returns.
 */
#include "desktop/qt/session_bus.h"

namespace platform {

void reachSessionBus(QObject *context, std::function<void(bool connected)> reached) {
    QMetaObject::invokeMethod(
        context, [reached = std::move(reached)] { reached(false); }, Qt::QueuedConnection);
}

} // namespace platform
