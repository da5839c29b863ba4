/*
 * Turns the middle segment of a token into its JSON claims object, and gives none at the first
 * step that fails.
 */
#include "api/jwt_payload.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace JwtPayload {

std::optional<QJsonObject> claims(const QString &token)
{
    const QStringList segments = token.split(QLatin1Char('.'));
    if (segments.size() < 2)
        return std::nullopt;

    QString segment = segments.at(1);
    // Base64url uses '-' and '_' and drops the padding. Mapping them back to '+' and '/' and
    // padding to a multiple of four lets the standard decoder read it, so a 22-character segment
    // gets two '='.
    segment.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (segment.size() % 4 != 0)
        segment.append(QLatin1Char('='));

    // Aborting on bad characters turns a corrupt segment into none instead of partly decoded
    // bytes.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        segment.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace JwtPayload
