#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>

namespace platform {

// Receives every error that escapes a routine nobody waits for.
using ErrorReporter = std::function<void(std::exception_ptr)>;

// Replaces the reporter (stderr by default); returns the previous one so tests can restore it.
ErrorReporter setErrorReporter(ErrorReporter reporter);
void reportError(std::exception_ptr error);

// Runs a routine without waiting for it. An error that escapes it goes to the reporter and then, if
// given, to afterError: never swallowed.
void startDetached(QCoro::Task<> task, std::function<void()> afterError = {});

namespace detail {
template <typename T> QCoro::Task<> discardResult(QCoro::Task<T> task) {
    co_await std::move(task);
}
} // namespace detail

// The same for a routine whose result nobody reads.
template <typename T>
requires(!std::is_void_v<T>) void startDetached(QCoro::Task<T> task, std::function<void()> afterError = {}) {
    startDetached(detail::discardResult(std::move(task)), std::move(afterError));
}

} // namespace platform
