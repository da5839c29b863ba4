/*
 * Derives a day's reason from an optional detail and an optional daily total. The absence and free
 * flags can come from either source; the text comes from the detail first, then the total.
 */
#include "services/day_reason.h"

DayReason DayReason::of(
    const std::optional<DayDetail> &detail, const std::optional<WorktimeTotal> &total)
{
    DayReason reason;
    const bool hasDetail = detail && !detail->isEmpty();
    reason._absence = (total && total->isAbsence()) || (detail && detail->absence());
    reason._free = (detail && detail->isWorkday() == std::optional<bool>(false))
        || (total && total->targetHours() == 0);
    // A free day is never noteworthy, even with an absence or a detail. For example, an absence on
    // a day due 0 hours is free, not noteworthy.
    reason._noteworthy = !reason._free && (reason._absence || hasDetail);
    if (hasDetail)
        reason._text = detail->label();
    else if (total && total->isAbsence())
        reason._text = total->absenceTypeName().isEmpty() ? QStringLiteral("Abwesend")
                                                          : total->absenceTypeName();
    else if (total && total->targetHours() == 0)
        reason._text = QStringLiteral("frei");
    return reason;
}
