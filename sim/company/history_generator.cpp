/*
 * Fills a `CompanyState` with a made-up past taken from a JSON description. For each listed
 * employee it writes absences and vacation requests, then stamp pairs for each workday, then marks
 * the days calculated, and finally adds month requests. That order matters, because `_day` reads
 * the absences already written to decide which days get stamps. Record numbers come from
 * `CompanyIds::stable`, seeded with the login name and the date, and times are jittered by a
 * random generator seeded per person and day. The same description and seed therefore produce the
 * same history on every start.
 */
#include "company/history_generator.h"

#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/server_time.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// A missing key leaves `seconds` at its default and succeeds. An invalid text sets the error and
// fails. "07:30" yields 27000 seconds.
bool readClock(const QJsonObject &json, const char *name, int &seconds, QString *error)
{
    const QJsonValue value = json.value(QLatin1String(name));
    if (value.isUndefined())
        return true;
    const QTime time = QTime::fromString(value.toString(), QStringLiteral("HH:mm"));
    if (!time.isValid()) {
        *error = QStringLiteral("\"%1\" braucht eine Uhrzeit HH:mm").arg(QLatin1String(name));
        return false;
    }
    seconds = time.msecsSinceStartOfDay() / 1000;
    return true;
}

// The seconds count as elapsed time after local midnight, so on a day the zone changes its offset
// the wall-clock result differs by that change.
QDateTime at(QDate day, int seconds, const QTimeZone &zone)
{
    return QDateTime(day, QTime(0, 0), zone).addSecs(seconds);
}

// Returns -1 for unknown names, which `_months` rejects. "none" is valid but creates no request.
int monthState(const QString &name)
{
    if (name == QLatin1String("confirmed"))
        return MonthRequest::confirmed;
    if (name == QLatin1String("approved"))
        return MonthRequest::approved;
    if (name == QLatin1String("accounted"))
        return MonthRequest::accounted;
    if (name == QLatin1String("rejected"))
        return MonthRequest::rejected;
    return name == QLatin1String("none") ? MonthRequest::none : -1;
}

} // namespace

HistoryGenerator::HistoryGenerator(CompanyState &state)
    : _state(state)
{ }

bool HistoryGenerator::generate(const QJsonObject &root, QString *error)
{
    const QJsonObject history = root.value(QLatin1String("history")).toObject();
    // Without "weeks" the history spans 10 weeks; outside 1 to 104 generation stops.
    const int weeks = history.value(QLatin1String("weeks")).toInt(10);
    if (weeks < 1 || weeks > 104) {
        *error = QStringLiteral("\"history.weeks\" muss zwischen 1 und 104 liegen");
        return false;
    }
    // Without a seed the value 1 is used, so histories differ only when a seed is given.
    _seed = quint32(history.value(QLatin1String("seed")).toInt(1));
    _monthStates = history.value(QLatin1String("monthStates")).toObject();
    // `_today` also fixes `_start` below: `1 - dayOfWeek` steps back to this week's Monday, and `7
    // * weeks` goes back further. Example: on a Wednesday with 10 weeks this is 72 days back, a
    // Monday. The earlier of that Monday and the first day two months back wins.
    _today = _state.today();
    // Whole weeks, and at least the two months before this one, which carry month requests.
    _start = std::min(_today.addDays(1 - _today.dayOfWeek() - 7 * weeks),
        QDate(_today.year(), _today.month(), 1).addMonths(-2));

    // Entries whose login name matches no account are skipped. The first failing employee stops
    // generation, with the login name put in front of the message.
    for (const QJsonValue &value : root.value(QLatin1String("employees")).toArray()) {
        const QJsonObject rules = value.toObject();
        const StaffAccount *account = _state.company().accountByLogin(
            rules.value(QLatin1String("loginname")).toString().trimmed());
        if (account && !_employee(*account, rules, error)) {
            *error = QStringLiteral("Mitarbeiter %1: %2").arg(account->loginName, *error);
            return false;
        }
    }
    return true;
}

bool HistoryGenerator::_employee(
    const StaffAccount &account, const QJsonObject &rules, QString *error)
{
    // The schedule keeps its defaults for any key the JSON leaves out.
    Schedule schedule;
    const QJsonObject times = rules.value(QLatin1String("schedule")).toObject();
    if (!readClock(times, "start", schedule.start, error)
        || !readClock(times, "breakAt", schedule.breakAt, error))
        return false;
    schedule.breakMinutes = times.value(QLatin1String("breakMinutes")).toInt(schedule.breakMinutes);
    schedule.device = times.value(QLatin1String("device")).toInt(schedule.device);

    // Absences and vacation requests are written before the stamps, because `_day` reads the
    // absence book to skip or halve days.
    if (!_absences(account, rules.value(QLatin1String("absences")).toArray(), error)
        || !_plannedVacations(
            account, rules.value(QLatin1String("vacationRequests")).toArray(), error))
        return false;

    // Each entry's `workdaysAgo` (default 1) becomes the date that many workdays before today.
    const auto days = [&](const char *name) {
        QSet<QDate> set;
        for (const QJsonValue &entry : rules.value(QLatin1String(name)).toArray())
            set.insert(
                _workday(account, -entry.toObject().value(QLatin1String("workdaysAgo")).toInt(1)));
        return set;
    };
    // Today is stamped unless "today" is exactly "none"; a missing key means today is stamped.
    const bool today = rules.value(QLatin1String("today")).toString() != QLatin1String("none");
    _stamps(account, schedule, today, days("forgotten"), days("manual"));

    // Every day of the range is offered; `calculate` itself skips days outside employment and
    // after today.
    for (QDate day = std::max(_start, account.employedSince); day <= _today; day = day.addDays(1))
        _state.totals().calculate(account, day, _today);
    return _months(account, rules.value(QLatin1String("monthStates")).toObject(), error);
}

bool HistoryGenerator::_absences(
    const StaffAccount &account, const QJsonArray &rules, QString *error)
{
    for (const QJsonValue &value : rules) {
        const QJsonObject rule = value.toObject();
        const QString type = rule.value(QLatin1String("type")).toString();
        // "days" defaults to 1, and "workdaysAgo" below defaults to 1, the previous workday.
        const int count = rule.value(QLatin1String("days")).toInt(1);
        if (type.isEmpty() || count < 1) {
            *error = QStringLiteral("Abwesenheit braucht \"type\" und \"days\" ab 1");
            return false;
        }
        const QDate first = _workday(account, -rule.value(QLatin1String("workdaysAgo")).toInt(1));
        const QList<QDate> days = _workdaysFrom(account, first, count);
        // "Urlaub" becomes one approved vacation request over the span of workdays instead of
        // absence entries. It was requested 30 days before its first day at 10:00 and approved two
        // days later. Any other type writes one absence entry per workday.
        if (type == QLatin1String("Urlaub")) {
            VacationRequest request;
            // The number is seeded by login name and first day, so it stays the same across
            // restarts.
            request.nr
                = CompanyIds::stable(QStringLiteral("vacation:%1:%2")
                                         .arg(account.loginName, first.toString(Qt::ISODate)));
            request.userNr = account.userNr;
            request.begin = first;
            request.end = days.last();
            request.daysNeeded
                = _state.vacations().daysNeeded(account, request.begin, request.end, false);
            request.state = VacationRequest::approved;
            request.comment = rule.value(QLatin1String("comment")).toString();
            request.requestedAt = at(first.addDays(-30), 10 * 3600, _state.company().zone());
            request.approvedAt = request.requestedAt.addDays(2);
            _state.vacations().add(request);
            continue;
        }
        for (const QDate day : days) {
            AbsenceEntry entry;
            // Seeded per day, so each absence day keeps its own number across restarts.
            entry.nr = CompanyIds::stable(
                QStringLiteral("absence:%1:%2").arg(account.loginName, day.toString(Qt::ISODate)));
            entry.userNr = account.userNr;
            entry.day = day;
            entry.typeName = type;
            entry.half = rule.value(QLatin1String("half")).toBool(false);
            entry.cancelled = rule.value(QLatin1String("cancelled")).toBool(false);
            _state.absences().add(entry);
        }
    }
    return true;
}

bool HistoryGenerator::_plannedVacations(
    const StaffAccount &account, const QJsonArray &rules, QString *error)
{
    for (const QJsonValue &value : rules) {
        const QJsonObject rule = value.toObject();
        // A planned request needs `workdaysAhead` of at least 1, and its state must lie between
        // `requested` and `checked`.
        const int ahead = rule.value(QLatin1String("workdaysAhead")).toInt(0);
        const int count = rule.value(QLatin1String("days")).toInt(1);
        const int state = rule.value(QLatin1String("state")).toInt(VacationRequest::requested);
        if (ahead < 1 || count < 1 || state < VacationRequest::requested
            || state > VacationRequest::checked) {
            *error = QStringLiteral("Urlaubsantrag braucht \"workdaysAhead\" und \"days\" ab 1 und "
                                    "einen \"state\" von 0 bis 5");
            return false;
        }
        // The span starts at the workday that many workdays after today and covers `days`
        // workdays.
        const QList<QDate> days = _workdaysFrom(account, _workday(account, ahead), count);
        VacationRequest request;
        // The seed holds the distance ahead, not a date, so the number stays the same while the
        // dates move with today; two rules with the same distance produce the same number.
        request.nr = CompanyIds::stable(
            QStringLiteral("vacation:%1:+%2").arg(account.loginName).arg(ahead));
        request.userNr = account.userNr;
        request.begin = days.first();
        request.end = days.last();
        request.daysNeeded
            = _state.vacations().daysNeeded(account, request.begin, request.end, false);
        request.state = state;
        request.comment = rule.value(QLatin1String("comment")).toString();
        // Every planned request was made nine days before today at 09:40. Only approved and
        // rejected requests get a time, and a comment for rejection, one day after that.
        request.requestedAt = at(_today.addDays(-9), 9 * 3600 + 40 * 60, _state.company().zone());
        if (state == VacationRequest::approved)
            request.approvedAt = request.requestedAt.addDays(1);
        if (state == VacationRequest::rejected) {
            request.rejectedAt = request.requestedAt.addDays(1);
            request.rejectedComment = rule.value(QLatin1String("rejectedComment")).toString();
        }
        _state.vacations().add(request);
    }
    return true;
}

void HistoryGenerator::_stamps(const StaffAccount &account, const Schedule &schedule, bool today,
    const QSet<QDate> &forgotten, const QSet<QDate> &manual)
{
    // Non-workdays are skipped, which includes full holidays but not half ones. Today is skipped
    // when "today" is "none".
    for (QDate day = std::max(_start, account.employedSince); day <= _today; day = day.addDays(1)) {
        if ((day == _today && !today) || !_isWorkday(account, day))
            continue;
        // A forgotten clock-out is applied only to past days; a forgotten entry that falls on
        // today is ignored.
        _day(account, schedule, day, forgotten.contains(day) && day < _today, manual.contains(day));
    }
}

void HistoryGenerator::_day(
    const StaffAccount &account, const Schedule &schedule, QDate day, bool forgotten, bool manual)
{
    const auto absence = _state.absences().on(account.userNr, day);
    // A full-day absence gets no stamps; a half absence or half holiday halves the target hours.
    if (absence && !absence->half)
        return;
    const auto holiday = _state.company().calendar().on(day);
    const bool halfDay = (absence && absence->half) || (holiday && holiday->half);
    // `_stamps` calls this only for days `_isWorkday` accepted, and that check requires a work
    // model.
    double target = _state.company().modelOf(account)->hoursOn(day);
    if (halfDay)
        target /= 2;

    // The multiplication binds tighter than XOR, so the seed combines the history seed, the staff
    // number times a constant and the Julian day. The same person on the same day always gets the
    // same times.
    QRandomGenerator random(
        _seed ^ quint32(account.persnr) * 2654435761u ^ quint32(day.toJulianDay()));
    // The start varies from 10 minutes early to just under 15 minutes late. Work time varies from
    // 15 minutes short to just under 30 minutes over the target.
    const int start = schedule.start + random.bounded(-600, 900);
    const int work = int(target * 3600) + random.bounded(-900, 1800);
    // Half days, forgotten days and schedules with zero break minutes get no break. A break lasts
    // its minutes plus up to 10 more.
    const bool withBreak = schedule.breakMinutes > 0 && !halfDay && !forgotten;
    const int pause = withBreak ? schedule.breakMinutes * 60 + random.bounded(0, 600) : 0;
    // The break moves up to 15 minutes either way. It is held at least an hour after the start,
    // and at least an hour before the end when the day is long enough. Example: starting 07:30
    // with 8 hours of work, it stays between 08:30 and 14:30.
    const int breakAt = std::clamp(schedule.breakAt + random.bounded(-900, 900), start + 3600,
        std::max(start + 3600, start + work - 3600));

    QList<std::tuple<int, int, int>> pieces; // from, till, mode
    if (withBreak) {
        pieces.append({ start, breakAt, StampPair::work });
        pieces.append({ breakAt, breakAt + pause, StampPair::breakTime });
        // The second work piece ends at `start + work + pause`, so the two work pieces together
        // still last `work` seconds.
        pieces.append({ breakAt + pause, start + work + pause, StampPair::work });
    } else {
        pieces.append({ start, start + work, StampPair::work });
    }

    const QTimeZone &zone = _state.company().zone();
    const QDateTime now = _state.now();
    // A piece that starts after now ends the day. A piece that is forgotten, or whose end lies
    // after now, is stored open and also ends the day, so no later piece follows an open pair.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto [from, till, mode] = pieces[i];
        StampPair pair;
        const QString seed
            = QStringLiteral("%1:%2:%3").arg(account.loginName, day.toString(Qt::ISODate)).arg(i);
        // Pair, coming and leaving numbers share one seed with different prefixes; the piece index
        // keeps the pieces of a day apart.
        pair.pairNr = CompanyIds::stable(QStringLiteral("pair:") + seed);
        pair.comesNr = CompanyIds::stable(QStringLiteral("comes:") + seed);
        pair.userNr = account.userNr;
        pair.from = at(day, from, zone);
        pair.mode = mode;
        // Manually entered days use device 3 instead of the schedule's device.
        pair.device = manual ? 3 : schedule.device;
        pair.workplaceNr = account.workplaceNr;
        pair.manual = manual;
        if (pair.from > now)
            break;
        if (!forgotten && at(day, till, zone) <= now) {
            pair.till = at(day, till, zone);
            pair.leavesNr = CompanyIds::stable(QStringLiteral("leaves:") + seed);
        }
        _state.stamps().add(pair);
        if (pair.isOpen())
            break;
    }
}

bool HistoryGenerator::_months(
    const StaffAccount &account, const QJsonObject &overrides, QString *error)
{
    // The global month states are copied, and the employee's own entries replace those with the
    // same key.
    QJsonObject states = _monthStates;
    for (auto entry = overrides.constBegin(); entry != overrides.constEnd(); ++entry)
        states.insert(entry.key(), entry.value());
    const QTimeZone &zone = _state.company().zone();
    const QDateTime now = _state.now();
    for (auto entry = states.constBegin(); entry != states.constEnd(); ++entry) {
        bool ok = false;
        // Keys are months back as integer text from 1. Example: "1" in March means the month
        // starting on February 1.
        const int monthsAgo = entry.key().toInt(&ok);
        const int state = monthState(entry.value().toString());
        if (!ok || monthsAgo < 1 || state < 0) {
            *error = QStringLiteral("\"monthStates\" braucht Monate ab 1 und confirmed, approved, "
                                    "accounted, rejected oder none");
            return false;
        }
        const QDate first = QDate(_today.year(), _today.month(), 1).addMonths(-monthsAgo);
        // "none" creates nothing. Months ending on or before `employedSince` are skipped. Example:
        // with employment starting February 1, January's next month starts February 1, so January
        // is skipped.
        if (state == MonthRequest::none || first.addMonths(1) <= account.employedSince)
            continue;
        MonthRequest request;
        request.nr = CompanyIds::stable(
            QStringLiteral("month:%1:%2").arg(account.loginName, first.toString(Qt::ISODate)));
        request.userNr = account.userNr;
        request.year = first.year();
        request.month = first.month();
        request.state = state;
        // Each stage a little after the one before, none of them in the future.
        const auto clamp = [&](const QDateTime &time, const QDateTime &earliest) {
            // The upper bound is applied first and the lower bound last, so if an hour before now
            // lies before `earliest`, `earliest` wins.
            return std::max(earliest, std::min(time, now.addSecs(-3600)));
        };
        const QDateTime monthEnd = at(first.addMonths(1), 0, zone);
        // Confirmed at 09:15 on the second day of the following month, but never before that month
        // starts.
        request.confirmedAt
            = clamp(at(first.addMonths(1).addDays(1), 9 * 3600 + 15 * 60, zone), monthEnd);
        if (state == MonthRequest::approved || state == MonthRequest::accounted)
            request.approvedAt
                = clamp(request.confirmedAt.addDays(2).addSecs(5 * 3600), request.confirmedAt);
        if (state == MonthRequest::accounted)
            request.accountedAt = clamp(request.approvedAt.addDays(3), request.approvedAt);
        if (state == MonthRequest::rejected) {
            request.rejectedAt = clamp(request.confirmedAt.addDays(1), request.confirmedAt);
            request.rejectionComment = QStringLiteral("Bitte die fehlende Pause nachtragen.");
        }
        _state.months().put(request);
    }
    return true;
}

bool HistoryGenerator::_isWorkday(const StaffAccount &account, QDate day) const
{
    const WorkModel *model = _state.company().modelOf(account);
    const auto holiday = _state.company().calendar().on(day);
    // A workday is a day of employment on which the model gives hours and which is not a full
    // holiday; half holidays count as workdays.
    return account.employedOn(day) && model && model->hoursOn(day) > 0
        && (!holiday || holiday->half);
}

// Walks from today in the direction of the sign and counts workdays; a count of zero returns
// today. Example: on a Monday, -1 gives the previous Friday when it is a workday. After 800 steps
// without enough workdays the day reached is returned.
QDate HistoryGenerator::_workday(const StaffAccount &account, int count) const
{
    QDate day = _today;
    const int step = count < 0 ? -1 : 1;
    for (int found = 0, guard = 0; found < std::abs(count) && guard < 800; ++guard) {
        day = day.addDays(step);
        if (_isWorkday(account, day))
            ++found;
    }
    return day;
}

QList<QDate> HistoryGenerator::_workdaysFrom(
    const StaffAccount &account, QDate first, int count) const
{
    QList<QDate> days;
    // Collects up to `count` workdays from `first` inclusive, within 800 days. If none is found,
    // `first` alone is returned, so callers can always use `first()` and `last()`.
    for (QDate day = first; days.size() < count && first.daysTo(day) < 800; day = day.addDays(1)) {
        if (_isWorkday(account, day))
            days.append(day);
    }
    if (days.isEmpty())
        days.append(first);
    return days;
}
