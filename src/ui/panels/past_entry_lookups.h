#pragma once

#include "services/booked_span.h"
#include "services/day_notice.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Corrections;
class DayNotices;

/// What the past-entry dialog needs to know about a day, without reaching the server itself:
/// what is already booked on it and its day notice. Both may fail; the dialog handles it.
struct PastEntryLookups
{
    using BookedOn = std::function<QCoro::Task<QList<BookedSpan>>(QDate day)>;
    using NoticeOf = std::function<QCoro::Task<DayNotice>(QDate day)>;

    /// The lookups of the employee `userNr` through the terminal's services, which must
    /// outlive the dialog.
    static PastEntryLookups of(Corrections &corrections, DayNotices &notices, QString userNr);

    BookedOn bookedOn;
    NoticeOf dayNotice;
};
