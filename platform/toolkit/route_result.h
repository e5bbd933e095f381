#pragma once

#include <QCoro/QCoroTask>
#include <QVariant>
#include <optional>

namespace platform {

class Route;

// Completes with the result the route is popped with, or nullopt when it is destroyed unpopped. Ask
// before the route can be popped. The waiter resumes from the event loop once the pop (or the
// destruction) is over, never inside it.
QCoro::Task<std::optional<QVariant>> poppedResult(Route *route);

} // namespace platform
