#include "toolkit/route_result.h"

#include "toolkit/navigator.h"

#include <QCoro/QCoroSignal>

namespace platform {
namespace {

// Lives in the waiting coroutine's frame: the route may die at any time, this cannot die before the
// coroutine resumes.
class Outcome : public QObject {
    Q_OBJECT

public:
    void settle(std::optional<QVariant> value) {
        result = std::move(value);
        Q_EMIT settled();
    }

    std::optional<std::optional<QVariant>> result;

Q_SIGNALS:
    void settled();
};

} // namespace

QCoro::Task<std::optional<QVariant>> poppedResult(Route *route) {
    Outcome outcome;
    QObject::connect(route, &Route::popped, &outcome, &Outcome::settle);
    if (!outcome.result)
        co_await qCoro(&outcome, &Outcome::settled);
    co_return std::move(*outcome.result);
}

} // namespace platform

#include "route_result.moc"
