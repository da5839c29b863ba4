/*
 * Builds a month's approval record from either of two server answers and works out how far the
 * month has got. fromJson reads the full month total with its hours and counts. fromDailyRecord
 * reads the mtr_ members that a day total carries and starts from none, so its hours and counts
 * stay 0. state prefers a nonzero state code and otherwise infers the step from the dates, and
 * stateDate then picks the date of that step.
 */
#include "api/month_approval.h"

#include "api/server_values.h"

MonthApproval MonthApproval::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    // No state code is set on this path, so state always falls back to the dates for a record read
    // here.
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    MonthApproval approval;
    approval._requestNr = text(member("monthtotalrequest_nr"));
    approval._year = toInt(member("year"));
    approval._month = toInt(member("month"));
    approval._actualHours = toDouble(member("actualhours"));
    approval._targetHours = toDouble(member("targethours"));
    approval._overtimeHours = toDouble(member("overtimehours"));
    approval._vacationHours = toDouble(member("vacationhours"));
    approval._sickHours = toDouble(member("sickhours"));
    approval._warningCount = toInt(member("warningcount"));
    approval._errorCount = toInt(member("errorcount"));
    approval._confirmedAt = parseServerDateTime(member("date_confirmedbyuser"));
    approval._approvedAt = parseServerDateTime(member("date_approvedbysupervisor"));
    approval._accountedAt = parseServerDateTime(member("date_accounted"));
    approval._rejectedAt = parseServerDateTime(member("date_rejected"));
    approval._rejectionComment = trimmedText(member("rejectioncomment"));
    return approval;
}

std::optional<MonthApproval> MonthApproval::fromDailyRecord(const QJsonObject &json)
{
    using namespace ServerValues;
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    const int year = toInt(member("mtr_year"));
    const int month = toInt(member("mtr_month"));
    // A year such as 1999 or a month such as 13 gives none, so callers never get a record for a
    // month that cannot exist.
    if (year < 2000 || month < 1 || month > 12)
        return std::nullopt;
    MonthApproval approval = none(year, month);
    approval._requestNr = text(member("monthtotalrequest_nr"));
    approval._confirmedAt = parseServerDateTime(member("mtr_date_confirmedbyuser"));
    approval._approvedAt = parseServerDateTime(member("mtr_date_approvedbysupervisor"));
    approval._accountedAt = parseServerDateTime(member("mtr_date_accounted"));
    approval._rejectedAt = parseServerDateTime(member("mtr_date_rejected"));
    approval._rejectionComment = trimmedText(member("mtr_rejectioncomment"));
    // Only this path sets a state code; a day total carrying 0 here is treated by state like one
    // with no code.
    approval._stateCode = toInt(member("mtr_approvalstate"));
    return approval;
}

MonthApproval MonthApproval::none(int year, int month)
{
    MonthApproval approval;
    approval._year = year;
    approval._month = month;
    return approval;
}

MonthApprovalState MonthApproval::state() const
{
    // Codes 1 to 4 map directly. Any other nonzero code, say 9, gives notSubmitted without looking
    // at the dates.
    if (_stateCode && *_stateCode != 0) {
        switch (*_stateCode) {
        case 1:
            return MonthApprovalState::confirmed;
        case 2:
            return MonthApprovalState::approved;
        case 3:
            return MonthApprovalState::accounted;
        case 4:
            return MonthApprovalState::rejected;
        default:
            return MonthApprovalState::notSubmitted;
        }
    }
    // Without a request number the dates are ignored. The checks run from the furthest step back,
    // so a month with both an approval date and a rejection date reads as rejected.
    if (!_requestNr.isEmpty()) {
        if (_rejectedAt)
            return MonthApprovalState::rejected;
        if (_accountedAt)
            return MonthApprovalState::accounted;
        if (_approvedAt)
            return MonthApprovalState::approved;
        if (_confirmedAt)
            return MonthApprovalState::confirmed;
    }
    return MonthApprovalState::notSubmitted;
}

std::optional<QDateTime> MonthApproval::stateDate() const
{
    // Follows state instead of testing the dates itself, so a record with code 2 but no approval
    // date gives none.
    switch (state()) {
    case MonthApprovalState::notSubmitted:
        break;
    case MonthApprovalState::confirmed:
        return _confirmedAt;
    case MonthApprovalState::approved:
        return _approvedAt;
    case MonthApprovalState::accounted:
        return _accountedAt;
    case MonthApprovalState::rejected:
        return _rejectedAt;
    }
    return std::nullopt;
}
