#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

/// The reading of HTTP answer bodies from the server. Neither function fails: a body that
/// cannot be read is simply not there.
namespace JsonBody {

/// The JSON value of the body, any kind including plain texts and numbers. Undefined when
/// the body is empty, not UTF-8 or not JSON.
QJsonValue decode(const QByteArray &body);

/// The server's own words in an answer, for log details: `message` (or `detailedmessage`)
/// of a JSON object, or the whole text of a body that is not an object.
std::optional<QString> serverMessage(const QByteArray &body);

} // namespace JsonBody
