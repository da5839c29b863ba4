#pragma once

#include "api/absence_day.h"
#include "api/day_detail.h"
#include "api/holiday.h"
#include "api/month_approval.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class HolidayCache;
class QvApiClient;

/// An employee's time account for the week, month and account panels: the server's daily
/// totals, the stamp pairs of a week, absences, holidays, working days, the month's
/// confirmation record and the overtime not yet accounted.
///
/// Ranges are calendar days [from, to); every map is keyed by the calendar day. Totals and
/// absences are fetched newest first without a date filter and filtered here. Answers of
/// unexpected form give empty maps, none, false or 0; request failures throw QvException.
class TimeAccount
{
public:
    using Totals = QMap<QDate, WorktimeTotal>;

    TimeAccount(QvApiClient &client, HolidayCache &holidays);

    /// GET `/api/worktimetotals` (newest 1000).
    QCoro::Task<Totals> dailyTotals(QString userNr, QDate from, QDate to);
    /// The totals of the Monday-to-Sunday week of `day`.
    QCoro::Task<Totals> weekTotals(QString userNr, QDate day);
    /// GET `/api/worktimetotals` (newest 4000): the month's totals and the confirmation
    /// record that the totals carry, none when no row carries one.
    QCoro::Task<std::pair<Totals, std::optional<MonthApproval>>> monthWithApproval(
        QString userNr, int year, int month);
    QCoro::Task<Totals> monthTotals(QString userNr, int year, int month);
    /// The first row, in row order, that carries the record of that month.
    static std::optional<MonthApproval> approvalFromTotals(
        const QList<QJsonObject> &rows, int year, int month);

    /// `WTMonthtotalRequestGetByYearMonth`; `MonthApproval::none` when the answer is no object.
    QCoro::Task<MonthApproval> monthApproval(QString userNr, int year, int month);
    /// `WTMonthtotalRequestHasUnaccountedTimes`.
    QCoro::Task<bool> monthHasUnaccountedTimes(QString userNr, int year, int month);
    /// `WTOvertimeAccountGetTotalHoursNotAccounted`.
    QCoro::Task<double> unaccountedOvertimeHours(QString userNr);

    /// `WTGetWorktimestampPairs`, reduced to the week of `day`.
    QCoro::Task<QList<WorktimestampPair>> weekPairs(QString userNr, QDate day);
    /// The pairs of the week of `day`, sorted by day and start.
    static QList<WorktimestampPair> pairsOfWeek(const QList<WorktimestampPair> &pairs, QDate day);

    /// `WTWorktimemodelIsWorkday` for each day, one after another.
    QCoro::Task<QMap<QDate, bool>> workdays(QString userNr, QList<QDate> days);
    /// GET `/api/absencedays` (newest 2000), without cancelled ones.
    QCoro::Task<QMap<QDate, AbsenceDay>> absenceDays(QString userNr, QDate from, QDate to);
    /// The holidays among the days, through the holiday cache.
    QCoro::Task<QMap<QDate, Holiday>> holidays(QString userNr, QList<QDate> days);
    /// The holidays among the days that the cache already knows; makes no request.
    QMap<QDate, DayDetail> cachedHolidays(const QString &userNr, const QList<QDate> &days) const;

    /// Absences of the range, whether the missing weekdays are working days, and the
    /// holidays among the days to check and the missing weekdays that are no working days.
    QCoro::Task<QMap<QDate, DayDetail>> dayDetails(QString userNr, QDate from, QDate to,
        QList<QDate> holidayCheckDays, QList<QDate> missingWeekdays);

private:
    /// The rows of that employee with an `itemdate` in [from, to), in server order.
    QCoro::Task<QList<QJsonObject>> _totalRows(
        QString userNr, QDate from, QDate to, QString pageSize);

    QvApiClient &_client;
    HolidayCache &_holidays;
};
