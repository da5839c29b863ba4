#pragma once

#include "api/http_answer.h"

#include <QJsonValue>
#include <QString>

/// Turns the server's completed answers into their values. Every refusal, error object or
/// unusable body becomes a QvException (server) with a German sentence for the user and the
/// server's words for the log.
namespace ServerAnswer {

/// The `result` member of a JSON-RPC answer to `method`; undefined when the answer has none.
/// An error object in the body wins over the status.
QJsonValue rpcResult(const QString &method, const HttpAnswer &answer);

/// The decoded body of a GET on `path`; undefined when the body is empty or not JSON.
QJsonValue getResult(const QString &path, const HttpAnswer &answer);

} // namespace ServerAnswer
