/*
 * Builds pending punches for an employee or from their stored JSON, and writes them back in a
 * fixed member order. Reading is lenient: the helpers below turn missing or wrongly typed members
 * into empty text, zero or a fallback time, so a damaged entry still yields a punch. The store
 * matches journal lines against toJsonText() byte for byte, so the member order and the formats of
 * the written text must stay as they are.
 */
#include "services/pending_punch.h"

#include "api/employee.h"
#include "config/ordered_json_object.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

QString textMember(const QJsonObject &json, const char *key)
{
    // A missing or non-string member gives an empty string.
    return json.value(QLatin1String(key)).toString();
}

/// Whole JSON numbers within the range of int; anything else is 0.
int integerMember(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // Only JSON numbers count; a string such as "3" or a boolean gives 0.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Fractions and values outside int give 0, e.g. 2.5 or 3e9, which also keeps the cast below in
    // range.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

QDateTime dateTimeMember(const QJsonObject &json, const char *key, const QDateTime &fallback)
{
    // An absent member parses as empty text, which is invalid and gives the fallback; the stored
    // form has no offset, so it is read as local time.
    const QDateTime parsed = QDateTime::fromString(textMember(json, key), Qt::ISODateWithMs);
    return parsed.isValid() ? parsed : fallback;
}

} // namespace

PendingPunch::PendingPunch(QString userNr, QString employee, PendingAction action,
    QString stamptime, QDateTime queuedAt, std::chrono::minutes utcOffset, int attempts)
    : _userNr(std::move(userNr))
    , _employee(std::move(employee))
    , _action(action)
    , _stamptime(std::move(stamptime))
    , _queuedAt(std::move(queuedAt))
    , _utcOffset(utcOffset)
    , _attempts(attempts)
{ }

PendingPunch PendingPunch::forEmployee(
    const Employee &employee, PendingAction action, QString stamptime, QDateTime queuedAt)
{
    // offsetFromUtc() is in seconds; e.g. 7200 at UTC+2 gives 120 minutes.
    const auto offset = std::chrono::minutes(queuedAt.offsetFromUtc() / 60);
    return PendingPunch(employee.userNr(), employee.logLabel(), action, std::move(stamptime),
        std::move(queuedAt), offset);
}

PendingPunch PendingPunch::fromJson(const QJsonObject &json, const QDateTime &readAt)
{
    // Missing offset and attempt members become 0 minutes and 0 attempts.
    return PendingPunch(textMember(json, "user_nr"), textMember(json, "employee"),
        pendingActionFromName(textMember(json, "action")), textMember(json, "stamptime"),
        dateTimeMember(json, "queued_at", readAt),
        std::chrono::minutes(integerMember(json, "utc_offset_minutes")),
        integerMember(json, "attempts"));
}

QByteArray PendingPunch::toJsonText() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("user_nr"), _userNr);
    json.insert(QStringLiteral("employee"), _employee);
    json.insert(QStringLiteral("action"), pendingActionName(_action));
    json.insert(QStringLiteral("stamptime"), _stamptime);
    // Local wall-clock time with milliseconds and without offset; the offset travels in its
    // own member.
    json.insert(QStringLiteral("queued_at"),
        _queuedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // Stored as a 64-bit integer; fromJson reads it back through integerMember, so a count beyond
    // the range of int would load as 0.
    json.insert(QStringLiteral("utc_offset_minutes"), static_cast<qint64>(_utcOffset.count()));
    json.insert(QStringLiteral("attempts"), _attempts);
    return json.toCompactText();
}
