/*
 * Makes and checks JSON Web Tokens: a header, the claims and an HMAC-SHA256 signature over the
 * first two joined by a dot, each base64url-encoded. issue puts the user number, login name, the
 * admin flag as "1" or "0", and iat and exp in seconds into the claims. verify recomputes the
 * signature with the same key before it decodes anything, then checks alg and expiry. The key is
 * drawn anew for each TokenIssuer, so a token verifies only with the issuer that made it.
 */
#include "company/token_issuer.h"

#include "company/constant_time.h"
#include "company/staff_account.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

// URL-safe alphabet without trailing '=' padding, as JWT segments use; the decoding calls use the
// same flags.
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray encode(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toBase64(base64Url);
}

std::optional<QJsonObject> decode(QByteArrayView segment)
{
    const auto bytes = QByteArray::fromBase64Encoding(
        segment.toByteArray(), base64Url | QByteArray::AbortOnBase64DecodingErrors);
    // Bad base64 gives nullopt here, and so does JSON that is not an object below.
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray randomKey()
{
    // 32 random bytes from the system generator, filled as 8 quint32 words.
    QByteArray key(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(key.data()), key.size() / int(sizeof(quint32)));
    return key;
}

} // namespace

TokenIssuer::TokenIssuer()
    : _key(randomKey())
{ }

QByteArray TokenIssuer::issue(
    const StaffAccount &account, const QDateTime &now, std::chrono::minutes lifetime) const
{
    const QJsonObject header{ { QStringLiteral("alg"), QStringLiteral("HS256") },
        { QStringLiteral("typ"), QStringLiteral("JWT") } };
    const qint64 issued = now.toSecsSinceEpoch();
    const QJsonObject claims{
        { QStringLiteral("qvuser_nr"), account.userNr },
        { QStringLiteral("qvusername"), account.loginName },
        { QStringLiteral("qvisadmin"),
            account.isAdmin ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("iat"), issued },
        { QStringLiteral("exp"), issued + std::chrono::seconds(lifetime).count() },
    };
    const QByteArray body = encode(header) + '.' + encode(claims);
    // The raw 32-byte HMAC is base64url-encoded as the third segment.
    return body + '.' + _sign(body).toBase64(base64Url);
}

std::optional<TokenIssuer::Claims> TokenIssuer::verify(
    QByteArrayView token, const QDateTime &now) const
{
    const QList<QByteArray> parts = token.toByteArray().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto signature = QByteArray::fromBase64Encoding(
        parts[2], base64Url | QByteArray::AbortOnBase64DecodingErrors);
    // The signature is checked over the first two segments exactly as received, before they are
    // decoded. A token with more or fewer than two dots was already refused above.
    if (!signature || !equalInConstantTime(*signature, _sign(parts[0] + '.' + parts[1])))
        return std::nullopt;
    const auto header = decode(parts[0]);
    const auto claims = decode(parts[1]);
    if (!header || !claims
        || header->value(QLatin1String("alg")).toString() != QLatin1String("HS256"))
        return std::nullopt;
    // A missing or non-integer exp reads as 0 and fails the check. A token is already expired in
    // the second named by exp, since equal counts as expired.
    const qint64 expires = claims->value(QLatin1String("exp")).toInteger(0);
    if (expires <= now.toSecsSinceEpoch())
        return std::nullopt;
    Claims result;
    result.userNr = claims->value(QLatin1String("qvuser_nr")).toString();
    result.username = claims->value(QLatin1String("qvusername")).toString();
    result.isAdmin = claims->value(QLatin1String("qvisadmin")).toString() == QLatin1String("1");
    result.expires = QDateTime::fromSecsSinceEpoch(expires);
    return result;
}

QByteArray TokenIssuer::_sign(QByteArrayView data) const
{
    return QMessageAuthenticationCode::hash(data.toByteArray(), _key, QCryptographicHash::Sha256);
}
