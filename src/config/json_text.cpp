#include "config/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonValue> JsonText::decode(const QByteArray &text, QString *error)
{
    // Inside brackets any single JSON value is a valid array of one element; empty text or
    // a list of values gives another element count and is no JSON value.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &parseError);
    if (parseError.error == QJsonParseError::NoError && document.array().size() == 1)
        return document.array().first();
    if (error) {
        if (parseError.error == QJsonParseError::NoError)
            parseError.error = QJsonParseError::IllegalValue;
        *error = parseError.errorString();
    }
    return std::nullopt;
}
