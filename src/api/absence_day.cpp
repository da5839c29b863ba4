/*
 * Reads one absence item from the server's JSON and gives it a label for display.
 */
#include "api/absence_day.h"

#include "api/server_values.h"

AbsenceDay AbsenceDay::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    AbsenceDay day;
    day._itemDate = parseServerDateTime(member("itemdate"));
    day._userNr = text(member("user_nr"));
    day._absenceTypeName = trimmedText(member("absencetypename"));
    const QJsonValue cancelled = member("storniert");
    // Example: a `storniert` of 0 or "" counts as cancelled, since only a missing member, null or
    // the JSON value false leave it false.
    day._cancelled = !cancelled.isUndefined() && !cancelled.isNull()
        && !(cancelled.isBool() && !cancelled.toBool());
    return day;
}

QString AbsenceDay::label() const
{
    if (_absenceTypeName.isEmpty())
        return QStringLiteral("Abwesend");
    return _absenceTypeName;
}
