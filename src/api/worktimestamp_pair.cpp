/*
 * Builds one stamp pair from server JSON and judges whether it is a forgotten punch-out of an
 * earlier day.
 */
#include "api/worktimestamp_pair.h"

#include "api/server_values.h"

WorktimestampPair WorktimestampPair::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    WorktimestampPair pair;
    pair._pairNr = text(member("worktimestamp_pair_nr"));
    pair._userNr = text(member("user_nr"));
    pair._itemDate = parseServerDateTime(member("itemdate"));
    pair._fromTime = parseServerDateTime(member("fromtime"));
    pair._tillTime = parseServerDateTime(member("tilltime"));
    pair._isCurrent = isTrue(member("iscurrenttimestamp"));
    pair._workplaceName = text(member("workplacename"));
    pair._workplaceNr = text(member("workplace_nr"));
    pair._stampMode = stampModeFromCode(toInt(member("stampmode")));
    pair._stampDevice = stampDeviceFromCode(toInt(member("stampdevice")));
    pair._leavesNr = text(member("worktimestamp_leaves_nr"));
    pair._isVirtualTill = isTrue(member("isvirtual_till"));
    return pair;
}

bool WorktimestampPair::isForgotten(QDate today) const
{
    // A pair with a closing stamp counts only when the server made up its end itself; an open
    // pair, with an empty leaves number, goes on to the date check.
    if (!_leavesNr.isEmpty() && !_isVirtualTill)
        return false;
    // Without a day the pair is never taken as forgotten.
    if (!_itemDate)
        return false;
    return _itemDate->date() < today;
}
