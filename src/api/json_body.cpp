#include "api/json_body.h"

#include "api/server_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

namespace JsonBody {

namespace {

std::optional<QString> utf8Text(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QJsonValue decode(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const std::optional<QString> text = utf8Text(body);
    if (!text)
        return QJsonValue(QJsonValue::Undefined);

    // QJsonDocument reads only objects and arrays at the top; wrapping the body in a list
    // lets it read plain values too. A body that is more than one value gives more than one
    // element, or a parse error, and is refused.
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray("[") + text->toUtf8() + QByteArray("\n]"), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

std::optional<QString> serverMessage(const QByteArray &body)
{
    const QJsonValue value = decode(body);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.contains(QLatin1String("message")))
            return ServerValues::text(object.value(QLatin1String("message")));
        if (object.contains(QLatin1String("detailedmessage")))
            return ServerValues::text(object.value(QLatin1String("detailedmessage")));
        return std::nullopt;
    }
    const std::optional<QString> text = utf8Text(body);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace JsonBody
