#pragma once

#include "company/company_backend.h"
#include "http/sim_http_server.h"
#include "util/clock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

/// Shared by the tests of the punch service and the queue: a scripted server that lets the
/// service account in and answers in the JSON-RPC envelope, and a way to wait for a task.
namespace PunchTestSupport {

/// The service account's user number named in the scripted token.
QString serviceUserNr();
QString servicePassword();

/// Logins succeed with a token that names serviceUserNr(): the next `times` ones, or all
/// with -1.
void scriptLogin(SimHttpServer &server, int times = -1);

/// The demo company on the clock, with servicePassword() as the password of its service
/// account "terminal"; null, with `error` set, when the data cannot be read.
std::unique_ptr<CompanyBackend> demoCompany(Clock clock, QString *error);

/// An RPC answer with `result`, and one with an error object.
QByteArray rpcResult(const QJsonValue &result);
QByteArray rpcError(const QString &message);
/// Scripts the method to answer `result` for good.
void answer(SimHttpServer &server, const QString &method, const QJsonValue &result);

/// The `params` member of a JSON-RPC request.
QJsonObject paramsOf(const SimRequest &request);

template <typename T>
struct Awaited
{
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> into)
{
    try {
        into->value.emplace(co_await std::move(task));
    } catch (...) {
        into->error = std::current_exception();
    }
    into->done = true;
}

/// Runs the event loop until the task has finished and returns its value or rethrows its
/// failure. Unlike QCoro::waitFor it takes results without a default constructor (the
/// server records).
template <typename T>
T await(QCoro::Task<T> task)
{
    const auto into = std::make_shared<Awaited<T>>();
    QCoro::Task<void> collector = collect(std::move(task), into);
    const QDeadlineTimer deadline(30000);
    while (!into->done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!into->done)
        throw std::runtime_error("task did not finish within 30 s");
    if (into->error)
        std::rethrow_exception(into->error);
    return std::move(*into->value);
}

inline void await(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace PunchTestSupport
