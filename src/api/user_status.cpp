/*
 * Builds a UserStatus from one server JSON object, reading each member by its server key through
 * the ServerValues converters, and tells whether a stamp is open.
 */
#include "api/user_status.h"

#include "api/server_values.h"

UserStatus UserStatus::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    // Looks up one member by key; an absent key gives an undefined QJsonValue, which is handed to
    // the converter unchanged.
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    UserStatus status;
    status._userNr = text(member("user_nr"));
    status._presenceState = presenceStateFromCode(toInt(member("presencestate")));
    status._presenceStateText = text(member("presencestatetext"));
    status._activeWorktimestampNr = text(member("activeworktimestamp_nr"));
    status._activeWorktimestampPairNr = text(member("activeworktimestamp_pair_nr"));
    status._workplaceNr = text(member("workplace_nr"));
    status._lastStampTime = parseServerDateTime(member("laststamptime"));
    status._totalHoursDay = toDouble(member("totalhoursday"));
    status._totalHoursDayWithCurrent = toDouble(member("totalhoursdaywithcurrenttimestamp"));
    status._totalHoursWeek = toDouble(member("totalhoursweek"));
    status._overtimeHours = toDouble(member("overtimehours"));
    status._vacationLeftText = text(member("vacationlefttext"));
    status._vacationDaysLeft = toDouble(member("vacationdaysleft"));
    return status;
}

bool UserStatus::hasOpenStamp() const
{
    // Either number being non-empty counts as an open stamp, so a status with a running stamp
    // number but no pair number still reports one.
    return !_activeWorktimestampPairNr.isEmpty() || !_activeWorktimestampNr.isEmpty();
}
