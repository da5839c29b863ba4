/*
 * Fetches an employee's time-account data from the server and turns it into maps keyed by calendar
 * day. Daily totals and absences come from paged GET lists sorted newest first, and are then
 * filtered here by employee and by a half-open date range. The month confirmation, the
 * unaccounted-time flag, overtime hours, stamp pairs and working-day checks come from named RPC
 * calls through the same client. dayDetails runs absences, working-day checks and holiday lookups
 * in that order, because the days that need a holiday lookup depend on the working-day answers.
 * Holidays go through the shared holiday cache, which cachedHolidays reads without making any
 * request.
 */
#include "services/time_account.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "config/ordered_json_object.h"
#include "services/account_days.h"
#include "services/holiday_cache.h"
#include "services/punch_service.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Plain user_nr key; the overtime request uses it directly and the stamp-pair request uses it
// nested.
OrderedJsonObject userParams(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr } };
}

// The month request RPC spells its keys with an "a" prefix, unlike monthParams below, so the two
// builders are not interchangeable.
OrderedJsonObject monthRequestParams(const QString &userNr, int year, int month)
{
    return { { QStringLiteral("auser_nr"), userNr }, { QStringLiteral("ayear"), year },
        { QStringLiteral("amonth"), month } };
}

OrderedJsonObject monthParams(const QString &userNr, int year, int month)
{
    return { { QStringLiteral("user_nr"), userNr }, { QStringLiteral("year"), year },
        { QStringLiteral("month"), month } };
}

OrderedJsonObject dayParams(const QString &userNr, QDate day)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("sitemdate"), AccountDays::dateParam(day) } };
}

// The stamp-pair RPC expects the user parameters one level down, under aparamsObj, rather than at
// the top level.
OrderedJsonObject stampPairsParams(const QString &userNr)
{
    OrderedJsonObject params;
    params.insert(QStringLiteral("aparamsObj"), userParams(userNr));
    return params;
}

// Adds one page of pageSize rows, sorted newest itemdate first, to the visibility filter from
// PunchService. Rows older than that page are never seen, so the page size limits how far back any
// range can reach.
QMap<QString, QString> newestFirst(const QString &userNr, const QString &pageSize)
{
    QMap<QString, QString> query = PunchService::visibleFor(userNr);
    query.insert(QStringLiteral("pagesize"), pageSize);
    query.insert(QStringLiteral("sortfield"), QStringLiteral("itemdate"));
    query.insert(QStringLiteral("sortdirection"), QStringLiteral("desc"));
    return query;
}

// An answer that is not an array gives an empty list, and array items that are not objects are
// dropped, so a malformed answer ends in an empty result rather than an error.
QList<QJsonObject> objectsOf(const QJsonValue &answer)
{
    QList<QJsonObject> objects;
    const QJsonArray array = answer.toArray();
    for (const QJsonValue &item : array) {
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

// Half-open range: from counts and to does not, and a missing time is never in range. With from =
// Monday and to = Monday + 7, the following Monday is excluded.
bool inRange(const std::optional<QDateTime> &time, QDate from, QDate to)
{
    return time && time->date() >= from && time->date() < to;
}

// Keys each row by the calendar day of its item date. When two rows share a day, the later row in
// the list replaces the earlier one.
TimeAccount::Totals totalsOf(const QList<QJsonObject> &rows)
{
    TimeAccount::Totals totals;
    for (const QJsonObject &row : rows) {
        WorktimeTotal total = WorktimeTotal::fromJson(row);
        const QDate day = total.itemDate()->date();
        totals.insert(day, std::move(total));
    }
    return totals;
}

QDate firstOfMonth(int year, int month)
{
    return QDate(year, month, 1);
}

} // namespace

TimeAccount::TimeAccount(QvApiClient &client, HolidayCache &holidays)
    : _client(client)
    , _holidays(holidays)
{ }

QCoro::Task<TimeAccount::Totals> TimeAccount::dailyTotals(QString userNr, QDate from, QDate to)
{
    // 1000 is the page size, so only the newest 1000 rows of the listing are searched for the
    // range.
    const QList<QJsonObject> rows = co_await _totalRows(userNr, from, to, QStringLiteral("1000"));
    co_return totalsOf(rows);
}

QCoro::Task<TimeAccount::Totals> TimeAccount::weekTotals(QString userNr, QDate day)
{
    // Whole calendar days: a week with a clock change is 167 or 169 hours long.
    const QDate monday = AccountDays::startOfWeek(day);
    // The week runs from the Monday of day's week to seven days later, exclusive. A Thursday, for
    // example, yields that week's Monday through Sunday.
    co_return co_await dailyTotals(userNr, monday, monday.addDays(7));
}

QCoro::Task<std::pair<TimeAccount::Totals, std::optional<MonthApproval>>>
TimeAccount::monthWithApproval(QString userNr, int year, int month)
{
    const QDate first = firstOfMonth(year, month);
    // addMonths(1) gives the first of the next month as the exclusive end, so December rolls over
    // into January of the next year. The larger page of 4000 rows is used here.
    const QList<QJsonObject> rows
        = co_await _totalRows(userNr, first, first.addMonths(1), QStringLiteral("4000"));
    // Totals and approval both come from the same rows, so the approval costs no second request.
    co_return std::make_pair(totalsOf(rows), approvalFromTotals(rows, year, month));
}

QCoro::Task<TimeAccount::Totals> TimeAccount::monthTotals(QString userNr, int year, int month)
{
    // The approval is discarded, so both callers share the same request path.
    auto [totals, approval] = co_await monthWithApproval(userNr, year, month);
    co_return totals;
}

std::optional<MonthApproval> TimeAccount::approvalFromTotals(
    const QList<QJsonObject> &rows, int year, int month)
{
    // Rows are scanned in server order, newest item date first, and the first row whose record
    // matches both year and month wins. Rows carrying another month's record are skipped.
    for (const QJsonObject &row : rows) {
        std::optional<MonthApproval> approval = MonthApproval::fromDailyRecord(row);
        if (approval && approval->year() == year && approval->month() == month)
            return approval;
    }
    return std::nullopt;
}

QCoro::Task<MonthApproval> TimeAccount::monthApproval(QString userNr, int year, int month)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTMonthtotalRequestGetByYearMonth"),
            monthRequestParams(userNr, year, month));
    // An answer that is not an object becomes the empty record for that month instead of an error.
    if (!answer.isObject())
        co_return MonthApproval::none(year, month);
    co_return MonthApproval::fromJson(answer.toObject());
}

QCoro::Task<bool> TimeAccount::monthHasUnaccountedTimes(QString userNr, int year, int month)
{
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("WTMonthtotalRequestHasUnaccountedTimes"), monthParams(userNr, year, month));
    co_return ServerValues::isTrue(answer);
}

QCoro::Task<double> TimeAccount::unaccountedOvertimeHours(QString userNr)
{
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("WTOvertimeAccountGetTotalHoursNotAccounted"), userParams(userNr));
    // Any answer that is not a number counts as zero hours.
    co_return answer.isDouble() ? answer.toDouble() : 0.0;
}

QCoro::Task<QList<WorktimestampPair>> TimeAccount::weekPairs(QString userNr, QDate day)
{
    // The RPC takes no date, so all of the employee's pairs are fetched and the week is cut out
    // locally.
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetWorktimestampPairs"), stampPairsParams(userNr));
    QList<WorktimestampPair> pairs;
    for (const QJsonObject &object : objectsOf(answer))
        pairs.append(WorktimestampPair::fromJson(object));
    co_return pairsOfWeek(pairs, day);
}

QList<WorktimestampPair> TimeAccount::pairsOfWeek(const QList<WorktimestampPair> &pairs, QDate day)
{
    const QDate monday = AccountDays::startOfWeek(day);
    QList<WorktimestampPair> week;
    for (const WorktimestampPair &pair : pairs) {
        // Keeps only pairs whose item date falls from Monday through Sunday of the week. Pairs
        // without an item date are dropped, which lets the sort below rely on the item date being
        // present.
        if (inRange(pair.itemDate(), monday, monday.addDays(7)))
            week.append(pair);
    }
    // Compared by wall-clock fields; an absent start sorts as the week's first moment.
    const auto wallClock = [monday](const std::optional<QDateTime> &time) {
        return time ? std::make_pair(time->date(), time->time())
                    : std::make_pair(monday, QTime(0, 0));
    };
    // The sort is stable, so pairs with equal keys keep server order. Pairs are ordered by item
    // date and time, then by start. A pair without a start compares as Monday 00:00, so it comes
    // first among pairs with the same item date.
    std::stable_sort(week.begin(), week.end(),
        [&wallClock](const WorktimestampPair &a, const WorktimestampPair &b) {
            return std::make_pair(wallClock(a.itemDate()), wallClock(a.fromTime()))
                < std::make_pair(wallClock(b.itemDate()), wallClock(b.fromTime()));
        });
    return week;
}

QCoro::Task<QMap<QDate, bool>> TimeAccount::workdays(QString userNr, QList<QDate> days)
{
    QMap<QDate, bool> workdays;
    for (const QDate day : days) {
        // Each day is its own RPC, awaited before the next one starts, so n days cost n round
        // trips in sequence. A day listed twice is asked about twice but kept once.
        const QJsonValue answer = co_await _client.rpc(
            QStringLiteral("WTWorktimemodelIsWorkday"), dayParams(userNr, day));
        workdays.insert(day, ServerValues::isTrue(answer));
    }
    co_return workdays;
}

QCoro::Task<QMap<QDate, AbsenceDay>> TimeAccount::absenceDays(QString userNr, QDate from, QDate to)
{
    // Fetched without a date filter; only the newest 2000 absence rows are searched.
    const QJsonValue answer = co_await _client.get(
        QStringLiteral("/api/absencedays"), newestFirst(userNr, QStringLiteral("2000")));
    QMap<QDate, AbsenceDay> absences;
    for (const QJsonObject &object : objectsOf(answer)) {
        AbsenceDay absence = AbsenceDay::fromJson(object);
        // The user number is checked again here, and cancelled absences and those outside [from,
        // to) are dropped. When two absences fall on one day, the later one in the list remains.
        if (absence.userNr() == userNr && !absence.cancelled()
            && inRange(absence.itemDate(), from, to)) {
            const QDate day = absence.itemDate()->date();
            absences.insert(day, std::move(absence));
        }
    }
    co_return absences;
}

QCoro::Task<QMap<QDate, Holiday>> TimeAccount::holidays(QString userNr, QList<QDate> days)
{
    // All lookups, and any requests they need, are left to the holiday cache.
    co_return co_await _holidays.lookupAll(userNr, days);
}

QMap<QDate, DayDetail> TimeAccount::cachedHolidays(
    const QString &userNr, const QList<QDate> &days) const
{
    QMap<QDate, DayDetail> details;
    for (const QDate day : days) {
        // Only days the cache already holds appear in the result. Each detail carries the holiday
        // name with neither an absence nor a working-day flag.
        if (const std::optional<Holiday> holiday = _holidays.known(userNr, day))
            details.insert(day, DayDetail(holiday->name(), std::nullopt, std::nullopt));
    }
    return details;
}

QCoro::Task<QMap<QDate, DayDetail>> TimeAccount::dayDetails(QString userNr, QDate from, QDate to,
    QList<QDate> holidayCheckDays, QList<QDate> missingWeekdays)
{
    // These steps run strictly one after another, because the list of days for the holiday lookup
    // depends on the working-day answers.
    const QMap<QDate, AbsenceDay> absences = co_await absenceDays(userNr, from, to);
    const QMap<QDate, bool> workingDays = co_await workdays(userNr, missingWeekdays);
    QList<QDate> toCheck = holidayCheckDays;
    for (const QDate day : missingWeekdays) {
        // A missing weekday that is not a working day may be a holiday, so it joins the days to
        // check. Working days are not looked up.
        if (!workingDays.value(day))
            toCheck.append(day);
    }
    const QMap<QDate, Holiday> holidays = co_await _holidays.lookupAll(userNr, toCheck);

    // The union of the three key lists may repeat a day; inserting it again writes an identical
    // detail. Example: a missing weekday that is a working day with no absence gets an empty
    // label, no absence and workday true.
    QList<QDate> days = absences.keys();
    days.append(holidays.keys());
    days.append(workingDays.keys());
    QMap<QDate, DayDetail> details;
    for (const QDate day : days) {
        const auto holiday = holidays.constFind(day);
        const auto absence = absences.constFind(day);
        const auto workday = workingDays.constFind(day);
        details.insert(day,
            DayDetail(holiday == holidays.constEnd() ? QString() : holiday->label(),
                absence == absences.constEnd() ? std::nullopt : std::optional(*absence),
                workday == workingDays.constEnd() ? std::nullopt : std::optional(*workday)));
    }
    co_return details;
}

QCoro::Task<QList<QJsonObject>> TimeAccount::_totalRows(
    QString userNr, QDate from, QDate to, QString pageSize)
{
    // Daily and monthly totals share this endpoint; the page size decides how many of the newest
    // rows are searched.
    const QJsonValue answer = co_await _client.get(
        QStringLiteral("/api/worktimetotals"), newestFirst(userNr, pageSize));
    QList<QJsonObject> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        // A row is kept only when user_nr, as text, equals the employee number and itemdate parses
        // to a moment in [from, to). Rows whose itemdate does not parse are dropped.
        if (ServerValues::text(object.value(QLatin1String("user_nr"))) == userNr
            && inRange(ServerValues::parseServerDateTime(object.value(QLatin1String("itemdate"))),
                from, to))
            rows.append(object);
    }
    co_return rows;
}
