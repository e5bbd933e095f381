/*
 * Runs coroutines nobody awaits and sends an error that escapes one to a single process-wide
 * reporter. startDetached() wraps the task in watch(), which awaits it, catches what it throws,
 * reports it and then calls afterError.
 */
#include "async/detached.h"

#include "errors/platform_error.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Rethrowing is how the type behind an exception_ptr is found; the error must not be null, and the
// first matching handler wins.
void printToStderr(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError &e) {
        qCritical().noquote() << "Unhandled platform error:" << e.code() << e.message().value_or(u"null"_s);
    } catch (const std::exception &e) {
        qCritical().noquote() << "Unhandled error:" << QString::fromLocal8Bit(e.what());
    } catch (...) {
        qCritical().noquote() << "Unhandled error of unknown type";
    }
}

// Created on first use, and returned by reference so that setErrorReporter() can swap it.
ErrorReporter &currentReporter() {
    static ErrorReporter reporter = printToStderr;
    return reporter;
}

QCoro::Task<> watch(QCoro::Task<> task, std::function<void()> afterError) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportError(std::current_exception());
        if (afterError)
            afterError();
    }
}

} // namespace

ErrorReporter setErrorReporter(ErrorReporter reporter) {
    // An empty function puts the stderr reporter back, so reportError() has something to call.
    return std::exchange(currentReporter(), reporter ? std::move(reporter) : ErrorReporter(printToStderr));
}

void reportError(std::exception_ptr error) {
    currentReporter()(error);
}

void startDetached(QCoro::Task<> task, std::function<void()> afterError) {
    // The watcher's frame owns the task; dropping the returned handle lets the frame free itself
    // once the routine has finished.
    watch(std::move(task), std::move(afterError));
}

} // namespace platform
