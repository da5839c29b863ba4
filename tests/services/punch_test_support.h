#pragma once

#include "company/company_backend.h"
#include "http/sim_http_server.h"
#include "util/clock.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

/// Shared by the tests of the punch service and the queue: a scripted server that lets the
/// service account in and answers in the JSON-RPC envelope.
namespace PunchTestSupport {

/// The service account's user number named in the scripted token.
QString serviceUserNr();
QString servicePassword();

/// Logins succeed with a token that names serviceUserNr(): the next `times` ones, or all
/// with -1.
void scriptLogin(SimHttpServer &server, int times = -1);

/// The demo company's data with servicePassword() as the password of its service account
/// "terminal"; none, with `error` set, when the file cannot be read.
std::optional<QJsonObject> demoCompanyJson(QString *error);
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

} // namespace PunchTestSupport
