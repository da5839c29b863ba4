/*
 * Tests a settings record in three steps that each wait on the server: a ping, a login with a
 * server client of its own, then a read of the account's rights. All three share one
 * QNetworkAccessManager that lives only for the test. The result grows stage by stage from an
 * empty one, and each stage that fails returns early with a failure and a message. A rights list
 * that cannot be read still lets the test succeed.
 */
#include "api/connection_test.h"

#include "api/json_body.h"
#include "api/jwt_payload.h"
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "api/server_values.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QUrl>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A ping of 600 ms or more to "localhost" gets the hint, since only a shorter one is excluded.
constexpr auto kSlowHostThreshold = 600ms;

/// The claim's text form; none when the token does not carry it.
std::optional<QString> claimText(const QJsonObject &claims, const QString &name)
{
    const QJsonValue value = claims.value(name);
    // A missing or null member gives none. Any other value goes through ServerValues::text.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return ServerValues::text(value);
}

std::optional<QString> memberText(const QJsonValue &body, const QString &name)
{
    // An undefined or array body gives none, just as a missing member would.
    if (!body.isObject())
        return std::nullopt;
    return claimText(body.toObject(), name);
}

QString unreachableMessage(const QString &baseUrl)
{
    return QStringLiteral("Der Server ist unter \"%1\" nicht erreichbar. Bitte Adresse, Port und "
                          "Netzwerk prüfen.")
        .arg(baseUrl);
}

} // namespace

QCoro::Task<ConnectionTestResult> ConnectionTest::testConnection(
    TerminalSettings settings, ConnectionTestOptions options)
{
    // Declared first so that the server client below is gone before it.
    QNetworkAccessManager network;
    // Taken before the ping so that pingDuration covers the request and the wait for its answer.
    const QDateTime start = options.clock.nowUtc();
    const PingAnswer ping = co_await _ping(&network, settings, options.pingTimeout);

    const ConnectionTestResult blank;
    // 401 proves the server is there, so reachable is set; the message depends on which interface
    // credentials the settings carry.
    if (ping.status == 401)
        co_return blank.withReachable(true).withFailure(
            ConnectionFailure::interfaceRefused, _rejectedMessage(settings));
    // Status 0 means no HTTP answer and is left to the next check. Any other status, such as an
    // unfollowed 302 or a 500, leaves reachable false.
    if (ping.status != 0 && ping.status != 200) {
        co_return blank.withFailure(ConnectionFailure::unexpectedStatus,
            QStringLiteral("Der Server antwortet unter dieser Adresse mit HTTP %1. Bitte Adresse "
                           "und Port prüfen.")
                .arg(ping.status));
    }
    const QJsonValue body = JsonBody::decode(ping.body);
    // A 200 whose body JsonBody::decode yields as undefined counts as unreachable, as does no
    // answer at all.
    if (ping.status == 0 || body.isUndefined())
        co_return blank.withFailure(
            ConnectionFailure::unreachable, unreachableMessage(settings.baseUrl()));

    const QDateTime answered = options.clock.nowUtc();
    // Example: an answer 750 ms after start gives a pingDuration of 750 ms.
    const ConnectionTestResult::Duration pingDuration(start.msecsTo(answered));
    const std::optional<QString> serverTime = memberText(body, QStringLiteral("currentservertime"));
    // Both login failures below start from this stage, so they keep the version, server time and
    // clock offset.
    const ConnectionTestResult pinged
        = blank.withReachable(true)
              .withVersion(memberText(body, QStringLiteral("version")))
              .withServerTime(serverTime)
              .withClockOffset(_clockOffset(serverTime, answered));

    QvApiClientOptions clientOptions;
    clientOptions.network = &network;
    clientOptions.timeout = options.requestTimeout;
    // The lambda returns the captured record, so the client works with the settings under test and
    // not the saved ones.
    QvApiClient client([settings] { return settings; }, clientOptions);
    std::optional<QString> token;
    std::optional<QvErrorKind> refusal;
    // Only QvException is caught here. Its kind is kept and handled after the try, and any other
    // exception passes out of the test.
    try {
        token = co_await client.login();
    } catch (const QvException &error) {
        refusal = error.kind();
    }
    if (refusal) {
        // A configuration error means the service account lacks a user name or password. Every
        // other kind counts as refused by the server.
        if (*refusal == QvErrorKind::configuration) {
            co_return pinged.withFailure(ConnectionFailure::notConfigured,
                QStringLiteral("Es fehlen Benutzername oder Kennwort des Dienstkontos."));
        }
        co_return pinged.withFailure(ConnectionFailure::accountRefused,
            QStringLiteral("Der Server ist erreichbar, lehnt das Dienstkonto aber ab. Bitte "
                           "Benutzername und Kennwort prüfen."));
    }

    // token is set here because login returned without throwing. A payload that cannot be decoded
    // gives no claims, so isAdmin is false and userName is none.
    const QJsonObject claims = _decodeJwtPayload(*token);
    const bool isAdmin = ServerValues::text(claims.value(QStringLiteral("qvisadmin"))) == u"1";
    // None here still ends in a successful result.
    const std::optional<RightsReport> rights = co_await _readRights(&client, isAdmin);
    co_return pinged.withLoginOk(true)
        .withIsAdmin(isAdmin)
        .withUserName(claimText(claims, QStringLiteral("qvusername")))
        .withRights(rights)
        .withPingDuration(pingDuration)
        .withSlowHostHint(_slowHostHint(settings.baseUrl(), pingDuration));
}

QCoro::Task<ConnectionTest::PingAnswer> ConnectionTest::_ping(
    QNetworkAccessManager *network, TerminalSettings settings, std::chrono::milliseconds timeout)
{
    // StrictMode makes a malformed address invalid, and the empty PingAnswer then reads as
    // unreachable.
    const QUrl url(settings.baseUrl() + QStringLiteral("/api/ping"), QUrl::StrictMode);
    if (!url.isValid())
        co_return PingAnswer{};

    QNetworkRequest request(url);
    // A redirect is an answer like any other, judged by its status.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    // Login and key can both be set, and then the request carries both headers.
    if (settings.usesApiLogin()) {
        const QString credentials = settings.apiUser() + QLatin1Char(':') + settings.apiPassword();
        request.setRawHeader("Authorization", "Basic " + credentials.toUtf8().toBase64());
    }
    if (settings.usesApiKey())
        request.setRawHeader("apikey", settings.apiKey().toUtf8());

    // The reply is deleted when the coroutine ends; the caller's network outlives it.
    const std::unique_ptr<QNetworkReply> reply(network->get(request));
    // After a timeout the request is aborted and treated as no answer at all.
    if (!co_await qCoro(reply.get()).waitForFinished(timeout)) {
        reply->abort();
        co_return PingAnswer{};
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status code, as on a refused connection, gives status 0.
    if (!status.isValid())
        co_return PingAnswer{};
    co_return PingAnswer{ status.toInt(), reply->readAll() };
}

QCoro::Task<std::optional<RightsReport>> ConnectionTest::_readRights(
    QvApiClient *client, bool isAdmin)
{
    // Asks for one page of at most 500 entries.
    const QMap<QString, QString> query{ { QStringLiteral("pagesize"), QStringLiteral("500") } };
    QJsonValue answer;
    try {
        answer = co_await client->get(QStringLiteral("/api/userrights"), query);
    } catch (...) {
        // A missing rights report does not make the test fail.
        co_return std::nullopt;
    }
    if (!answer.isArray())
        co_return std::nullopt;

    QSet<QString> granted;
    for (const QJsonValue &element : answer.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject right = element.toObject();
        // `right_nr` wins whenever it is present, even when empty; `rightnr` is read only when it
        // is missing.
        const QString number = ServerValues::text(right.contains(QStringLiteral("right_nr"))
                ? right.value(QStringLiteral("right_nr"))
                : right.value(QStringLiteral("rightnr")));
        // Empty numbers are dropped and repeated ones merge in the set.
        if (!number.isEmpty())
            granted.insert(number);
    }
    co_return RightsReport::from(granted, isAdmin);
}

QJsonObject ConnectionTest::_decodeJwtPayload(const QString &token)
{
    // A token that cannot be decoded gives an empty object, so every claim reads as missing.
    return JwtPayload::claims(token).value_or(QJsonObject());
}

std::optional<ConnectionTestResult::Duration> ConnectionTest::_clockOffset(
    const std::optional<QString> &serverTime, const QDateTime &now)
{
    if (!serverTime || serverTime->isEmpty())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*serverTime, Qt::ISODateWithMs);
    // A time without "Z" or offset says nothing about the server's clock.
    if (!parsed.isValid()
        || (parsed.timeSpec() != Qt::UTC && parsed.timeSpec() != Qt::OffsetFromUTC))
        return std::nullopt;
    // Terminal minus server. Example: a server time 2000 ms before now gives +2000 ms, and a
    // server clock ahead gives a negative offset.
    return ConnectionTestResult::Duration(parsed.msecsTo(now));
}

std::optional<QString> ConnectionTest::_slowHostHint(
    const QString &baseUrl, ConnectionTestResult::Duration duration)
{
    if (duration < kSlowHostThreshold || QUrl(baseUrl).host().toLower() != u"localhost")
        return std::nullopt;
    return QStringLiteral("Der Server antwortet erst nach %1 ms, und das bei jeder Anfrage. Unter "
                          "\"localhost\" versucht Windows zuerst IPv6 und wartet einen Timeout ab. "
                          "Mit \"127.0.0.1\" statt \"localhost\" wird das Terminal deutlich "
                          "schneller.")
        .arg(duration.count());
}

QString ConnectionTest::_rejectedMessage(const TerminalSettings &settings)
{
    // Both credentials are checked first, so a refusal with login and key names all three fields.
    if (settings.usesApiLogin() && settings.usesApiKey()) {
        return QStringLiteral("Der Server weist die Anmeldung an der Schnittstelle ab. Bitte "
                              "Benutzer, Passwort und API-Key prüfen.");
    }
    if (settings.usesApiLogin()) {
        return QStringLiteral("Der Server weist Benutzer und Passwort des API-Logins ab. Bitte die "
                              "beiden Felder prüfen.");
    }
    if (settings.usesApiKey())
        return QStringLiteral("Der Server weist den API-Key ab. Bitte den Schlüssel prüfen.");
    return QStringLiteral("Dieser Server verlangt ein API-Login oder einen API-Key. Bitte "
                          "eintragen, was der Server verlangt.");
}
