#include "ui/panels/past_entry_lookups.h"

#include "services/corrections.h"
#include "services/day_notices.h"

PastEntryLookups PastEntryLookups::of(Corrections &corrections, DayNotices &notices, QString userNr)
{
    // Plain lambdas that hand on the services' tasks: nothing of them is needed after the call.
    return {
        [&corrections, userNr](QDate day) { return corrections.bookedOn(userNr, day); },
        [&notices, userNr](QDate day) { return notices.dayNotice(userNr, day); },
    };
}
