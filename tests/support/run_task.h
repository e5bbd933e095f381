#pragma once

#include <QCoro/QCoroTask>
#include <QTest>
#include <exception>
#include <optional>

// Runs a routine to its end on the event loop and passes on its value or its error. QCoro's own
// waitFor never returns from a routine that throws.
template <typename T> T runTask(QCoro::Task<T> task, int timeoutMs = 30000) {
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto run = [](QCoro::Task<T> task, auto &result, std::exception_ptr &error) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
    };
    auto runner = run(std::move(task), result, error);
    if (!QTest::qWaitFor([&] { return result.has_value() || error; }, timeoutMs))
        throw std::runtime_error("the routine did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
