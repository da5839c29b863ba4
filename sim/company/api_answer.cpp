/*
 * Turns a JSON value into a compact HTTP response with the given status.
 */
#include "company/api_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ApiAnswer {

SimResponse json(int status, const QJsonValue &body)
{
    QJsonDocument document;
    // Anything but an array is written as an object, so a value that is not an object, such as
    // null, becomes {}.
    if (body.isArray())
        document.setArray(body.toArray());
    else
        document.setObject(body.toObject());
    return SimResponse::json(status, document.toJson(QJsonDocument::Compact));
}

SimResponse message(int status, const QString &text)
{
    return json(status, QJsonObject{ { QStringLiteral("message"), text } });
}

} // namespace ApiAnswer
