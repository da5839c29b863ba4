/*
 * Checks the server's stored day totals for the chosen test employee, first each day on its own,
 * then the week and the month around the newest day. steps() hands out one entry per check, and
 * each lambda starts one private check. Each check skips when the context has no employee, reads
 * its data through SelfTestContext and turns it into one CheckOutcome. The per-day checks work on
 * the context's full list of totals. The week and month checks pass their lists through dated()
 * and add them up with the Sums helper. Every hour comparison uses DayTotalChecks::tolerance, so
 * values within 0.02 h count as equal.
 */
#include "selftest/day_total_checks.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "api/worktimestamp_pair.h"
#include "selftest/self_test_context.h"
#include "selftest/settled_read.h"
#include "services/account_days.h"
#include "services/server_lists.h"
#include "services/time_account.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Group titles under which the steps are listed: the first five steps share plausibilityGroup and
// the last five share periodGroup.
const QString plausibilityGroup = QStringLiteral("Plausibilität der Tagessummen");
const QString periodGroup = QStringLiteral("Wochen- und Monatsauswertung");
// Shared skip reason for every check that finds no day totals to look at.
const QString noTotals = QStringLiteral("keine Tagessummen vorhanden");

// Dereferences the optional item date without testing it, so it has a precondition: the total has
// a date. dated() guarantees this for the week and month lists.
QDate dateOf(const WorktimeTotal &total)
{
    return total.itemDate()->date();
}

// Adds up actual, target and balance hours over a list of totals and tests whether the three sums
// agree, for the week and month checks.
struct Sums
{
    double actual = 0;
    double target = 0;
    double balance = 0;

    // Plain running sums that start from zero. An empty list gives three zeros, which addsUp()
    // accepts, so every caller tests for an empty list first.
    static Sums of(const QList<WorktimeTotal> &totals)
    {
        Sums sums;
        for (const WorktimeTotal &total : totals) {
            sums.actual += total.actualHours();
            sums.target += total.targetHours();
            sums.balance += total.overtimeHours();
        }
        return sums;
    }

    // The balance must equal actual minus target within tolerance. Example: actual 40, target 38.5
    // and balance 1.5 differ by 0, so the sums pass. A balance of 1.6 differs by 0.1 and fails.
    bool addsUp() const
    {
        return std::abs(balance - (actual - target)) <= DayTotalChecks::tolerance;
    }

    // Text for a failed addsUp(): the three sums followed by the balance they should have had,
    // which is actual minus target.
    QString mismatch() const
    {
        return QStringLiteral("Ist %1, Soll %2, Saldo %3 — erwartet %4")
            .arg(SelfTestContext::h(actual), SelfTestContext::h(target),
                SelfTestContext::h(balance), SelfTestContext::h(actual - target));
    }

    // The same figures without the expected value, used in the ok message.
    QString figures() const
    {
        return QStringLiteral("Ist %1, Soll %2, Saldo %3")
            .arg(SelfTestContext::h(actual), SelfTestContext::h(target),
                SelfTestContext::h(balance));
    }
};

/// The totals with a date only; the week and month answers are keyed by day already.
QList<WorktimeTotal> dated(const QList<WorktimeTotal> &totals)
{
    QList<WorktimeTotal> result;
    // Keeps the order of the input. Totals without a date are dropped, not reported.
    for (const WorktimeTotal &total : totals) {
        if (total.itemDate())
            result.append(total);
    }
    return result;
}

} // namespace

// Only stores the reference, so the context must outlive this object.
DayTotalChecks::DayTotalChecks(SelfTestContext &context)
    : _context(context)
{ }

// Each entry carries the group, the title shown to the user, a lambda that starts the check and a
// hint text. The absence step has no hint. The lambdas capture this, so the DayTotalChecks object
// must outlive the returned list and every task the list starts.
QList<SelfTestStep> DayTotalChecks::steps()
{
    return {
        { plausibilityGroup, QStringLiteral("Saldo ist Ist minus Soll"),
            [this] { return _balance(); },
            QStringLiteral("Stimmt der Saldo nicht mit Ist und Soll zusammen, stimmt auch das "
                           "Zeitkonto nicht. Den Tag im Quavel neu berechnen lassen.") },
        { plausibilityGroup, QStringLiteral("Werte im möglichen Rahmen"),
            [this] { return _range(); },
            QStringLiteral("Ein Tag hat 24 Stunden. Werte darüber oder unter null kommen aus einer "
                           "verrutschten Buchung — meist ein Ausstempeln vor dem Einstempeln.") },
        { plausibilityGroup, QStringLiteral("Keine zwei Summen für einen Tag"),
            [this] { return _duplicates(); },
            QStringLiteral("Zwei Tagessummen für dasselbe Datum verdoppeln den Tag in jeder "
                           "Wochen- und Monatsauswertung.") },
        { plausibilityGroup, QStringLiteral("Abwesenheit mit Arbeitszeit"),
            [this] { return _absenceWithWork(); }, {} },
        { plausibilityGroup, QStringLiteral("Tage mit Stempeln ohne Tagessumme"),
            [this] { return _pairsWithoutTotal(); },
            QStringLiteral("Ein Tag mit Buchungen, aber ohne Tagessumme, zeigt im Terminal Stempel "
                           "ohne Ist und Soll. Ursachen: keine Beschäftigung, kein "
                           "Arbeitszeitmodell, gesperrter Monat.") },
        { periodGroup, QStringLiteral("Wochensumme geht auf"), [this] { return _weekSum(); },
            QStringLiteral("Die Wochensumme entsteht aus den Tagen. Geht sie nicht auf, ist einer "
                           "der Tage schief — siehe die Prüfungen darüber.") },
        { periodGroup, QStringLiteral("Wochensoll passt zum Modell"),
            [this] { return _weekTarget(); },
            QStringLiteral("Feiertage, Urlaub und Teilzeit senken das Wochensoll zu Recht. Ein "
                           "Soll von null in einer normalen Woche dagegen heißt: das Modell greift "
                           "nicht.") },
        { periodGroup, QStringLiteral("Sollzeit nur an Arbeitstagen"),
            [this] { return _targetOnWorkdays(); },
            QStringLiteral("Zwei Auskünfte des Servers über denselben Tag: das Modell sagt "
                           "\"Arbeitstag\", die Tagessumme sagt \"Soll null\" — oder umgekehrt. "
                           "Eine von beiden ist falsch.") },
        { periodGroup, QStringLiteral("Monatssumme geht auf"), [this] { return _monthSum(); },
            QStringLiteral("Die Monatsansicht summiert dieselben Tage. Geht die Summe nicht auf, "
                           "stimmt auch die Monatsbestätigung nicht.") },
        { periodGroup, QStringLiteral("Monat enthält nur eigene Tage"),
            [this] { return _monthOwnDays(); },
            QStringLiteral("Die Monatsansicht filtert selbst nach. Kommen Tage anderer Monate mit, "
                           "war der Filter der Abfrage wirkungslos — bei viel Historie wird das "
                           "langsam.") },
    };
}

// Finds the one day whose stored balance deviates most from actual minus target and reports only
// that day.
QCoro::Task<CheckOutcome> DayTotalChecks::_balance()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The context's full list of day totals for the employee, not filtered by dated().
    const QList<WorktimeTotal> totals = co_await _context.allTotals();
    if (totals.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    const WorktimeTotal *worst = nullptr;
    // Starts below any possible deviation, so the first total always becomes worst. The list is
    // not empty at this point, so worst is set before it is used below.
    double largest = -1;
    for (const WorktimeTotal &total : totals) {
        const double deviation
            = std::abs(total.overtimeHours() - (total.actualHours() - total.targetHours()));
        if (deviation > largest) {
            largest = deviation;
            worst = &total;
        }
    }
    // Example: actual 8, target 7.5 and a stored balance of 0.6 deviate by 0.1. That is above the
    // 0.02 tolerance, so the day is reported with 0.5 as the expected value.
    if (largest <= tolerance)
        co_return CheckOutcome::ok(QStringLiteral("%1 Tage stimmen in sich").arg(totals.size()));
    co_return CheckOutcome::failed(
        QStringLiteral("%1: Ist %2 − Soll %3 ergibt %4, gespeichert ist %5")
            .arg(SelfTestContext::day(dateOf(*worst)), SelfTestContext::h(worst->actualHours()),
                SelfTestContext::h(worst->targetHours()),
                SelfTestContext::h(worst->actualHours() - worst->targetHours()),
                SelfTestContext::h(worst->overtimeHours())),
        QStringLiteral("Abweichung %1 Stunden. Den Tag neu berechnen lassen; bleibt der "
                       "Unterschied, rechnet der Server anders, als seine eigenen Felder sagen.")
            .arg(SelfTestContext::h(largest)));
}

// Collects every out-of-range value of every day, so a single day can add several findings.
QCoro::Task<CheckOutcome> DayTotalChecks::_range()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> totals = co_await _context.allTotals();
    if (totals.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    QStringList findings;
    for (const WorktimeTotal &total : totals) {
        const QString day = SelfTestContext::day(dateOf(total));
        const double actual = total.actualHours();
        // Actual is tested against 0 and against 24 separately, so each bound gets its own finding
        // text. Exactly 0 or exactly 24 passes.
        if (actual < 0)
            findings.append(QStringLiteral("%1: Ist %2").arg(day, SelfTestContext::h(actual)));
        if (actual > 24)
            findings.append(
                QStringLiteral("%1: Ist %2 über 24").arg(day, SelfTestContext::h(actual)));
        // Target is tested against both bounds in one condition. Values from 0 to 24 inclusive
        // pass.
        if (total.targetHours() < 0 || total.targetHours() > 24)
            findings.append(
                QStringLiteral("%1: Soll %2").arg(day, SelfTestContext::h(total.targetHours())));
        if (total.breakHours() < 0)
            findings.append(
                QStringLiteral("%1: Pause %2").arg(day, SelfTestContext::h(total.breakHours())));
        // Actual plus break may go above 24 by up to tolerance before it counts, so rounding on a
        // full day is not reported.
        if (actual + total.breakHours() > 24 + tolerance)
            findings.append(QStringLiteral("%1: Ist und Pause zusammen %2")
                                .arg(day, SelfTestContext::h(actual + total.breakHours())));
    }
    if (findings.isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("%1 Tage im Rahmen").arg(totals.size()));
    // Shows at most three findings and appends the total count from four findings on. Example:
    // five findings show the first three plus the count 5. Exactly three findings show all three
    // with no count.
    QString text = findings.mid(0, 3).join(QStringLiteral("; "));
    if (findings.size() >= 4)
        text += QStringLiteral(" … (%1 insgesamt)").arg(findings.size());
    co_return CheckOutcome::failed(text,
        QStringLiteral(
            "Diese Tage im Quavel ansehen. Häufigste Ursache ist ein Stempelpaar, dessen "
            "Ende vor seinem Anfang liegt."));
}

// Counts the totals for each date. Any date with more than one total is a duplicate.
QCoro::Task<CheckOutcome> DayTotalChecks::_duplicates()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> totals = co_await _context.allTotals();
    if (totals.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    // QMap keeps its keys sorted, so doubled is in ascending order and the example shown is the
    // earliest doubled day. perDay.size() is the number of distinct days.
    QMap<QDate, int> perDay;
    for (const WorktimeTotal &total : totals)
        ++perDay[dateOf(total)];
    QList<QDate> doubled;
    for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
        if (it.value() > 1)
            doubled.append(it.key());
    }
    if (doubled.isEmpty())
        co_return CheckOutcome::ok(
            QStringLiteral("%1 Tage, jeder genau einmal").arg(perDay.size()));
    co_return CheckOutcome::failed(
        QStringLiteral("%1 Tag(e) doppelt, z. B. %2")
            .arg(QString::number(doubled.size()), SelfTestContext::day(doubled.first())),
        QStringLiteral("Im Quavel die Tagessummen dieser Tage ansehen; eine der beiden muss weg."));
}

// Warns instead of failing, because an absence day with actual hours above tolerance can be
// correct. Only the count and the first such day are shown.
QCoro::Task<CheckOutcome> DayTotalChecks::_absenceWithWork()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> totals = co_await _context.allTotals();
    if (totals.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    // Actual hours at or below tolerance, such as 0.01 h, do not make an absence day a finding.
    QList<WorktimeTotal> found;
    for (const WorktimeTotal &total : totals) {
        if (total.isAbsence() && total.actualHours() > tolerance)
            found.append(total);
    }
    if (found.isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("keine"));
    const WorktimeTotal &first = found.first();
    co_return CheckOutcome::warn(
        QStringLiteral("%1 Tag(e), z. B. %2 (%3, %4 h)")
            .arg(QString::number(found.size()), SelfTestContext::day(dateOf(first)),
                first.absenceTypeName(), SelfTestContext::h(first.actualHours())),
        QStringLiteral("Kann stimmen — wer im Urlaub kurz einspringt, hat beides. Wenn nicht, ist "
                       "auf einem Abwesenheitstag gestempelt worden."));
}

// Compares the days that have stamp pairs in one week with the days that have a stored total, and
// reports the days that have pairs but no total.
QCoro::Task<CheckOutcome> DayTotalChecks::_pairsWithoutTotal()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> totals = co_await _context.allTotals();
    // The week is taken around the newest day that has a total, or around today when there is
    // none.
    const QDate reference = (co_await _context.newestDay()).value_or(_context.today());
    const QList<WorktimestampPair> pairs = co_await _context.services().timeAccount.weekPairs(
        _context.employee()->userNr(), reference);
    QSet<QDate> totalDays;
    for (const WorktimeTotal &total : totals)
        totalDays.insert(dateOf(total));
    QSet<QDate> pairDays;
    // Pairs without a date are left out of the comparison.
    for (const WorktimestampPair &pair : pairs) {
        if (pair.itemDate())
            pairDays.insert(pair.itemDate()->date());
    }
    // Skips only when there are no pair days. An empty totals list is not a skip here: it makes
    // every pair day count as missing.
    if (pairDays.isEmpty())
        co_return CheckOutcome::skipped(QStringLiteral("keine Buchungen zum Vergleichen"));
    QList<QDate> missing;
    for (const QDate &day : pairDays) {
        if (!totalDays.contains(day))
            missing.append(day);
    }
    // A QSet has no order, so the missing days are sorted to show the earliest three. The count
    // still covers all of them.
    std::sort(missing.begin(), missing.end());
    if (missing.isEmpty()) {
        co_return CheckOutcome::ok(
            QStringLiteral("%1 Tage mit Buchungen, alle mit Tagessumme").arg(pairDays.size()));
    }
    QStringList shown;
    for (const QDate &day : missing.mid(0, 3))
        shown.append(SelfTestContext::day(day));
    co_return CheckOutcome::failed(
        QStringLiteral("%1 Tag(e): %2")
            .arg(QString::number(missing.size()), shown.join(QStringLiteral(", "))),
        QStringLiteral(
            "Diese Tage im Quavel neu berechnen lassen. Passiert nichts, fehlt an diesem "
            "Tag die Beschäftigung oder das Arbeitszeitmodell."));
}

// The week of the newest day must add up: its summed balance must equal summed actual minus summed
// target.
QCoro::Task<CheckOutcome> DayTotalChecks::_weekSum()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> week = dated(co_await _context.weekOfNewest());
    if (week.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    const Sums sums = Sums::of(week);
    if (!sums.addsUp()) {
        co_return CheckOutcome::failed(sums.mismatch(),
            QStringLiteral("Die Wochensumme widerspricht sich. Die Tage der Woche im Quavel neu "
                           "berechnen lassen."));
    }
    // The week start is derived from the first dated total in the list.
    co_return CheckOutcome::ok(
        QStringLiteral("Woche ab %1: %2 Tage, %3")
            .arg(SelfTestContext::day(AccountDays::startOfWeek(dateOf(week.first()))),
                QString::number(week.size()), sums.figures()));
}

// Compares the week target of the employee's working-time model with the target hours booked in
// the week of the newest day. It warns only when the model has hours but the week booked none.
QCoro::Task<CheckOutcome> DayTotalChecks::_weekTarget()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // Employment, models and the week do not depend on each other; all three are asked for at
    // once and looked at in this order.
    QCoro::Task<SettledRead<std::optional<QJsonObject>>> employmentRead
        = settle(_context.employmentOn(_context.employee()->userNr(), _context.today()));
    QCoro::Task<SettledRead<QJsonValue>> modelsRead = settle(_context.workModels());
    QCoro::Task<SettledRead<QList<WorktimeTotal>>> weekRead = settle(_context.weekOfNewest());
    // Awaited in the order employment, models, week. The values are only looked at after all three
    // have settled.
    const SettledRead<std::optional<QJsonObject>> employmentAnswer
        = co_await std::move(employmentRead);
    const SettledRead<QJsonValue> modelsAnswer = co_await std::move(modelsRead);
    const SettledRead<QList<WorktimeTotal>> weekAnswer = co_await std::move(weekRead);
    const std::optional<QJsonObject> &employment = employmentAnswer.value();
    // The model number comes from the employment valid today. Without an employment it stays an
    // empty string and goes into the same empty-GUID test.
    const QString modelNr = employment
        ? ServerValues::trimmedText(employment->value(QLatin1String("workmodelweek_nr")))
        : QString();
    if (ServerValues::isEmptyGuid(modelNr))
        co_return CheckOutcome::skipped(QStringLiteral("kein Modell zugeordnet"));
    const QJsonValue &models = modelsAnswer.value();
    std::optional<QJsonObject> model;
    // Takes the first model whose number matches by sameGuid. No match skips the check.
    for (const QJsonObject &entry : ServerLists::objectsOf(models)) {
        if (ServerValues::sameGuid(
                ServerValues::trimmedText(entry.value(QLatin1String("workmodelweek_nr"))),
                modelNr)) {
            model = entry;
            break;
        }
    }
    if (!model)
        co_return CheckOutcome::skipped(QStringLiteral("Modell unbekannt"));
    const QJsonValue hoursWeek = model->value(QLatin1String("hoursweek"));
    const double weekHours = ServerValues::toDouble(hoursWeek);
    const QString shown = ServerValues::text(hoursWeek);
    // Skips a zero or negative week target. Because the comparison is negated, a value that is not
    // a number would also be skipped, since any comparison with NaN is false.
    if (shown.isEmpty() || !(weekHours > 0))
        co_return CheckOutcome::skipped(QStringLiteral("Modell ohne Wochensoll"));
    const QList<WorktimeTotal> week = dated(weekAnswer.value());
    if (week.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    const Sums sums = Sums::of(week);
    // Any booked week target above tolerance counts as fitting, whatever its size. Example: a 40 h
    // model with a booked target of 24 h passes, while a booked target of 0 warns.
    if (sums.target > tolerance) {
        co_return CheckOutcome::ok(
            QStringLiteral("Modell %1 h, gebucht Soll %2 (%3 Tage)")
                .arg(shown, SelfTestContext::h(sums.target), QString::number(week.size())));
    }
    co_return CheckOutcome::warn(QStringLiteral("Modell %1 h, diese Woche Soll %2")
                                     .arg(shown, SelfTestContext::h(sums.target)),
        QStringLiteral("Eine ganze Woche ohne Sollzeit. Wenn es keine Urlaubswoche ist, fehlen dem "
                       "Wochenmodell die Tagesprogramme."));
}

// Asks the server which days of the newest week are workdays under the model and compares that
// answer with each day's stored target.
QCoro::Task<CheckOutcome> DayTotalChecks::_targetOnWorkdays()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> week = dated(co_await _context.weekOfNewest());
    if (week.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    QMap<QDate, WorktimeTotal> byDay;
    // When two totals share a date, insert keeps the later one, so each date is checked only once.
    for (const WorktimeTotal &total : week)
        byDay.insert(dateOf(total), total);
    // Any day missing from this answer is treated as a free day below.
    const QMap<QDate, bool> workdays
        = co_await _context.workdays(_context.employee()->userNr(), byDay.keys());
    QStringList findings;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const WorktimeTotal &total = it.value();
        // Absence days are not compared.
        if (total.isAbsence())
            continue;
        const bool workday = workdays.value(it.key(), false);
        const QString day = SelfTestContext::day(it.key());
        // Example: a workday with a target of 0.01 h counts as a workday without target time. A
        // free day with 0.5 h counts as a free day with a target.
        if (workday && total.targetHours() <= tolerance)
            findings.append(day + QStringLiteral(": Arbeitstag ohne Sollzeit"));
        else if (!workday && total.targetHours() > tolerance)
            findings.append(QStringLiteral("%1: frei, aber Soll %2")
                                .arg(day, SelfTestContext::h(total.targetHours())));
    }
    if (findings.isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("Modell und Tagessummen stimmen überein"));
    // Shows at most three findings, with no count of the rest.
    co_return CheckOutcome::warn(findings.mid(0, 3).join(QStringLiteral("; ")),
        QStringLiteral("Das Arbeitszeitmodell und die gespeicherte Tagessumme widersprechen sich. "
                       "Meist wurde das Modell nach der Berechnung geändert — die Tage neu "
                       "berechnen lassen."));
}

// The same adds-up test as the week check, applied to the month of the newest day.
QCoro::Task<CheckOutcome> DayTotalChecks::_monthSum()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimeTotal> month = dated(co_await _context.monthOfNewest());
    if (month.isEmpty())
        co_return CheckOutcome::skipped(noTotals);
    const Sums sums = Sums::of(month);
    if (!sums.addsUp()) {
        co_return CheckOutcome::failed(sums.mismatch(),
            QStringLiteral("Der Monat widerspricht sich. Die Tage im Quavel neu berechnen lassen, "
                           "bevor der Monat bestätigt wird."));
    }
    // The month and year in the message come from the first dated total.
    const QDate first = dateOf(month.first());
    co_return CheckOutcome::ok(
        QStringLiteral("%1/%2: %3 Tage, %4")
            .arg(QString::number(first.month()), QString::number(first.year()),
                QString::number(month.size()), sums.figures()));
}

// Fetches the month of the newest day straight from TimeAccount. Every returned day must belong to
// that month, and there must not be more days than the month has.
QCoro::Task<CheckOutcome> DayTotalChecks::_monthOwnDays()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const std::optional<QDate> newest = co_await _context.newestDay();
    if (!newest)
        co_return CheckOutcome::skipped(noTotals);
    const TimeAccount::Totals month = co_await _context.services().timeAccount.monthTotals(
        _context.employee()->userNr(), newest->year(), newest->month());
    if (month.isEmpty())
        co_return CheckOutcome::skipped(QStringLiteral("Monat ohne Tagessummen"));
    qsizetype outside = 0;
    // Counts the keys with a different year or month. Comparing both also catches the same month
    // of another year.
    for (const QDate &day : month.keys()) {
        if (day.year() != newest->year() || day.month() != newest->month())
            ++outside;
    }
    if (outside > 0) {
        co_return CheckOutcome::failed(
            QStringLiteral("%1 Tage gehören nicht in diesen Monat").arg(outside),
            QStringLiteral("Datumsfilter der Monatsabfrage prüfen."));
    }
    // daysInMonth follows the calendar, so February gives 28 or 29.
    const int days = newest->daysInMonth();
    if (month.size() > days) {
        co_return CheckOutcome::failed(QStringLiteral("%1 Tagessummen für einen Monat mit %2 Tagen")
                                           .arg(month.size())
                                           .arg(days),
            QStringLiteral("Es gibt doppelte Tage — siehe die Prüfung darüber."));
    }
    co_return CheckOutcome::ok(QStringLiteral("%1 von %2 Tagen, keiner aus einem anderen Monat")
                                   .arg(month.size())
                                   .arg(days));
}
