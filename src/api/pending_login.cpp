/*
 * Records a login's outcome once and wakes every waiter through settled. result returns at once
 * after settling and otherwise waits for the signal.
 */
#include "api/pending_login.h"

#include <QCoroSignal>

void PendingLogin::resolve(const QString &token)
{
    _token = token;
    _settled = true;
    Q_EMIT settled();
}

void PendingLogin::fail(std::exception_ptr error)
{
    _error = std::move(error);
    _settled = true;
    Q_EMIT settled();
}

QCoro::Task<QString> PendingLogin::result()
{
    if (!_settled)
        co_await qCoro(this, &PendingLogin::settled);
    if (_error)
        std::rethrow_exception(_error);
    co_return _token;
}
