/*
 * Builds one day's WorktimeTotal from server JSON. It then derives from it whether the day is an
 * absence and what its warning tags mean, handing each tag to ServerValues for its criticality and
 * its label.
 */
#include "api/worktime_total.h"

#include "api/server_values.h"

#include <algorithm>

WorktimeTotal WorktimeTotal::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    WorktimeTotal total;
    total._itemDate = parseServerDateTime(member("itemdate"));
    total._actualHours = toDouble(member("actualhours"));
    total._targetHours = toDouble(member("targethours"));
    total._overtimeHours = toDouble(member("overtimehours"));
    total._breakHours = toDouble(member("breakhours"));
    total._vacationHours = toDouble(member("vacationhours"));
    total._sickHours = toDouble(member("sickhours"));
    total._absenceTypeName = trimmedText(member("absencetypename"));
    total._hasManualEntries = isTrue(member("hasmanualentries"));
    total._warningTags = parseWarningTags(member("warningtags"));
    return total;
}

bool WorktimeTotal::isAbsence() const
{
    // Any one sign is enough: a named absence type, or positive vacation or sick hours. A day with
    // an empty name and 0 vacation and 0 sick hours is no absence.
    return !_absenceTypeName.isEmpty() || _vacationHours > 0 || _sickHours > 0;
}

bool WorktimeTotal::hasWarnings() const
{
    return !_warningTags.isEmpty();
}

bool WorktimeTotal::hasCriticalWarning() const
{
    // False for an empty tag list; true as soon as one tag is critical.
    return std::any_of(
        _warningTags.cbegin(), _warningTags.cend(), &ServerValues::isWarningTagCritical);
}

QStringList WorktimeTotal::warningLabels() const
{
    QStringList labels;
    labels.reserve(_warningTags.size());
    for (const int tag : _warningTags)
        labels.append(ServerValues::warningTagLabel(tag));
    return labels;
}
