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

} // namespace platform
