#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

/// The end of a read that was started before its answer is needed: the value, or the error
/// it ended with, kept until the check looks at it. So a check can send reads that do not
/// depend on each other at the same time and still fail on the same read, with the same error,
/// as when it sent them one after the other; the answer of a read it never gets to is dropped.
template <typename T>
class SettledRead
{
public:
    /// Waits for the read to end; never throws.
    static QCoro::Task<SettledRead> of(QCoro::Task<T> read)
    {
        SettledRead settled;
        try {
            settled._value = co_await std::move(read);
        } catch (...) {
            settled._error = std::current_exception();
        }
        co_return settled;
    }

    /// The answer of the read; throws its error instead when it failed.
    const T &value() const
    {
        if (_error)
            std::rethrow_exception(_error);
        return *_value;
    }

private:
    std::optional<T> _value;
    std::exception_ptr _error;
};

/// Starts waiting for a read that is under way already.
template <typename T>
QCoro::Task<SettledRead<T>> settle(QCoro::Task<T> read)
{
    return SettledRead<T>::of(std::move(read));
}
