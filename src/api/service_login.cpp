/*
 * Turns the HTTP answer to the service-account login into the bearer token, plus the user number
 * and expiry read from its claims. fromAnswer rejects any status but 200, and any answer without a
 * token, with an authentication QvException. The claims are optional: a token whose payload cannot
 * be read still logs in, with an empty user number and no expiry.
 */
#include "api/service_login.h"

#include "api/json_body.h"
#include "api/jwt_payload.h"
#include "api/qv_exception.h"
#include "api/server_values.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

/// Seconds since 1970; a number beyond the range of dates names no expiry (converting it
/// would overflow).
std::optional<QDateTime> expiryOf(const QJsonValue &claim)
{
    // Seconds are bounded by qint64's maximum divided by 1000, so Qt's conversion to milliseconds
    // cannot overflow.
    constexpr double maximumSeconds = double(std::numeric_limits<qint64>::max() / 1000);
    const double seconds = claim.toDouble();
    // The negated comparison also rejects NaN, because every comparison with NaN is false. A claim
    // written as text fails isDouble and names no expiry.
    if (!claim.isDouble() || !(std::abs(seconds) < maximumSeconds))
        return std::nullopt;
    // The cast cuts fractional seconds towards zero.
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(qint64(seconds));
    if (!expiry.isValid())
        return std::nullopt;
    return expiry;
}

} // namespace

ServiceLogin ServiceLogin::fromAnswer(const HttpAnswer &answer)
{
    if (answer.status != 200) {
        throw QvException(QvErrorKind::authentication,
            QStringLiteral("Das Terminal konnte sich nicht am Server anmelden. Bitte den "
                           "Administrator verständigen."),
            JsonBody::serverMessage(answer.body).value_or(QString()));
    }
    // A body that is not a JSON object gives an empty object here, so its missing token is caught
    // by the next check.
    const QJsonValue token = JsonBody::decode(answer.body).toObject().value(QLatin1String("token"));
    if (!token.isString() || token.toString().isEmpty()) {
        throw QvException(QvErrorKind::authentication,
            QStringLiteral("Der Server hat kein gültiges Anmelde-Token geliefert."));
    }
    ServiceLogin login;
    login._token = token.toString();
    // The claims are read only when the payload decodes. Otherwise the user number stays empty and
    // the expiry none.
    if (const std::optional<QJsonObject> claims = JwtPayload::claims(login._token)) {
        login._serviceUserNr = ServerValues::text(claims->value(QLatin1String("qvuser_nr")));
        login._expiry = expiryOf(claims->value(QLatin1String("exp")));
    }
    return login;
}
