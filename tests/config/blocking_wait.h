#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// QCoro::waitFor loses an exception of the awaited task and then never returns, so a test
// that expects a failure would hang. These wrappers catch it inside and throw it again in
// the waiting test.

template <typename T>
QCoro::Task<std::optional<T>> catchingFailure(QCoro::Task<T> task, std::exception_ptr *failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<void> catchingFailure(QCoro::Task<void> task, std::exception_ptr *failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
}

/// Runs the event loop until `task` is done; returns its result or throws its exception.
template <typename T>
T blockingWait(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    std::optional<T> result = QCoro::waitFor(catchingFailure(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void blockingWait(QCoro::Task<void> task)
{
    std::exception_ptr failure;
    QCoro::waitFor(catchingFailure(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
}
