/*
 * Turns the server's answer to a login attempt into an accepted or refused result with a German
 * message. fromAnswer accepts on status 200. Otherwise it reads the JSON message member, pulls the
 * remaining tries out of it with triesLeftIn, and lets refusalText word the sentence from that
 * count.
 */
#include "api/password_check.h"

#include "api/json_body.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

/// The member `message` of a JSON object body; none for any other body.
std::optional<QString> messageOf(const QByteArray &body)
{
    const QJsonValue decoded = JsonBody::decode(body);
    if (!decoded.isObject())
        return std::nullopt;
    const QJsonValue message = decoded.toObject().value(QLatin1String("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

// Three or more tries left gives the plain count, and two or fewer adds the lock warning, so 3
// reads "Noch 3 Versuche." while 2 warns.
QString refusalText(const std::optional<int> &triesLeft)
{
    if (!triesLeft)
        return QStringLiteral("Das Kennwort stimmt nicht.");
    if (*triesLeft > 2)
        return QStringLiteral("Das Kennwort stimmt nicht. Noch %1 Versuche.").arg(*triesLeft);
    return QStringLiteral(
        "Das Kennwort stimmt nicht. Noch %1 Versuch(e), danach wird das Konto gesperrt.")
        .arg(*triesLeft);
}

} // namespace

PasswordCheck::PasswordCheck(bool ok, QString message, std::optional<int> triesLeft)
    : _ok(ok)
    , _message(std::move(message))
    , _triesLeft(triesLeft)
{ }

PasswordCheck PasswordCheck::accepted()
{
    return PasswordCheck(true, QString(), std::nullopt);
}

PasswordCheck PasswordCheck::refused(QString message)
{
    return PasswordCheck(false, std::move(message), std::nullopt);
}

PasswordCheck PasswordCheck::fromAnswer(const HttpAnswer &answer)
{
    if (answer.status == 200)
        return accepted();
    const std::optional<QString> serverText = messageOf(answer.body);
    // A body that is not an object with a text message leaves the tries unknown, and the sentence
    // then carries no count.
    const std::optional<int> triesLeft = serverText ? triesLeftIn(*serverText) : std::nullopt;
    return PasswordCheck(false, refusalText(triesLeft), triesLeft);
}

std::optional<int> PasswordCheck::triesLeftIn(const QString &serverText)
{
    // Static, so the pattern is compiled once. The first match counts, so "2 more tries" gives 2.
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\s+more tries"));
    const QRegularExpressionMatch match = pattern.match(serverText);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int count = match.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return count;
}
