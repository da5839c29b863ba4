// Feeds arbitrary text as a login token to the reading of its claims: it must not crash, and
// claims it finds must come back the same from a token that carries them freshly encoded.
#include "api/jwt_payload.h"
#include "fuzz_require.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString token
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QJsonObject> claims = JwtPayload::claims(token);
    if (!claims)
        return 0;
    const QByteArray payload
        = QJsonDocument(*claims)
              .toJson(QJsonDocument::Compact)
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const std::optional<QJsonObject> again
        = JwtPayload::claims(QStringLiteral("e30.%1.c2ln").arg(QString::fromLatin1(payload)));
    fuzzRequire(again && *again == *claims, "claims survive encoding them again");
    return 0;
}
