#include "api/server_answer.h"

#include "api/json_body.h"
#include "api/qv_exception.h"
#include "api/server_values.h"
#include "api/userright_catalogue.h"

#include <QJsonObject>

namespace ServerAnswer {

namespace {

/// What the user reads for the `message` of an RPC error object.
QString humanizeRpcError(const QString &serverText)
{
    const QString text = serverText.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Die Buchung konnte nicht ausgeführt werden.");
    if (const std::optional<QString> missingRight = UserrightCatalogue::missingRightMessage(text))
        return *missingRight;
    // A server-side exception class name, or a method the server does not have: neither
    // means anything to the person at the terminal.
    const bool leakedException
        = text.startsWith(QLatin1Char('E')) && text.contains(QLatin1String("Exception"));
    if (leakedException || text.contains(QLatin1String("not found. The method does not exist")))
        return QStringLiteral(
            "Die Buchung konnte nicht ausgeführt werden. Bitte den Administrator verständigen.");
    return text;
}

} // namespace

QJsonValue rpcResult(const QString &method, const HttpAnswer &answer)
{
    const QJsonValue decoded = JsonBody::decode(answer.body);
    if (!decoded.isObject()) {
        throw QvException(QvErrorKind::server,
            QStringLiteral("Der Server hat unerwartet geantwortet."),
            QString::fromUtf8(answer.body));
    }
    const QJsonObject object = decoded.toObject();
    // An error object wins over the status: a 500 with an error carries the better text.
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject()) {
        const QString serverText
            = ServerValues::text(error.toObject().value(QLatin1String("message")));
        throw QvException::refusal(
            humanizeRpcError(serverText), QStringLiteral("RPC %1: %2").arg(method, serverText));
    }
    if (answer.status == 200)
        return object.value(QLatin1String("result"));
    throw QvException(QvErrorKind::server, QStringLiteral("Der Server hat die Anfrage abgelehnt."),
        QStringLiteral("RPC %1: HTTP %2").arg(method, QString::number(answer.status)));
}

QJsonValue getResult(const QString &path, const HttpAnswer &answer)
{
    if (answer.status == 200)
        return JsonBody::decode(answer.body);
    throw QvException(QvErrorKind::server,
        QStringLiteral("Die Daten konnten nicht geladen werden."),
        QStringLiteral("GET %1: HTTP %2 %3")
            .arg(path, QString::number(answer.status),
                JsonBody::serverMessage(answer.body).value_or(QString())));
}

} // namespace ServerAnswer
