#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

/// The task given to `blockingWait` was still running when its time was up.
class BlockingWaitTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace BlockingWaitDetail {

template <typename T>
using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct Outcome
{
    bool done = false;
    std::optional<Value<T>> value;
    std::exception_ptr error;
    QEventLoop *loop = nullptr;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace BlockingWaitDetail

/// Runs a local event loop until the task has finished and returns its value or throws what
/// it threw; throws `BlockingWaitTimeout` when it is not done within `timeout`. For start-up
/// before any window exists and for tests. QCoro::waitFor is not used: when the task throws
/// it leaves its loop running and never returns.
template <typename T>
T blockingWait(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    using Outcome = BlockingWaitDetail::Outcome<T>;
    // Shared with the collector, which outlives this call when the time runs out.
    const auto outcome = std::make_shared<Outcome>();
    QCoro::Task<void> collector = BlockingWaitDetail::collect(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeout);
        outcome->loop = &loop;
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done)
        throw BlockingWaitTimeout("task not finished within the time allowed");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}
