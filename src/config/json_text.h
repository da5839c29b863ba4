#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

/// Decodes JSON text into any JSON value. QJsonDocument accepts only an object or an array
/// at the top; stored or imported text may also hold a bare number or string, which is
/// valid JSON and must be told apart from text that is not JSON at all.
class JsonText
{
public:
    /// The value of `text`, or none when it is not JSON; then `error` (when given) receives
    /// the parser's description of the fault.
    static std::optional<QJsonValue> decode(const QByteArray &text, QString *error = nullptr);
};
