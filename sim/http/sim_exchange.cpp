/*
 * Helpers for inspecting a recorded request and for building a response. Header lookups scan the
 * headers in arrival order and ignore case, so header returns the first match.
 */
#include "http/sim_exchange.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray SimRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool SimRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString SimRequest::rpcMethod() const
{
    if (method != QLatin1String("POST") || path != QLatin1String("/api/jsonrpc"))
        return {};
    // Only a POST to /api/jsonrpc can name a method. A body that does not parse as a JSON object
    // gives an empty string.
    return QJsonDocument::fromJson(body).object().value(QLatin1String("method")).toString();
}

SimResponse SimResponse::json(int status, const QByteArray &body)
{
    SimResponse response;
    response.status = status;
    response.body = body;
    return response;
}
