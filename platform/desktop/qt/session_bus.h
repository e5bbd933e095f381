#pragma once

#include <QObject>
#include <functional>

namespace platform {

// Reaches the session bus on a thread of its own, so that nothing waits for it: its first use
// waits for the bus's answer, or for a bus that is started on demand. Then calls `reached`, in
// `context`'s thread, with whether there is one; without `context` by then, calls nothing. Where
// the desktop has no session bus (Windows), it calls at once with false.
void reachSessionBus(QObject *context, std::function<void(bool connected)> reached);

} // namespace platform
