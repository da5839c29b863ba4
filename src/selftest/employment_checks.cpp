/*
 * Runs two self-test groups for the test employee: employment and work-time model, then times and
 * calendar. The steps read the employment valid today through SelfTestContext, the model list,
 * work days, day totals, absences, holidays and month state, and turn each answer into ok, warn,
 * failed or skipped. Several steps depend on earlier data only by asking again: each one that
 * needs the employment fetches it itself through employmentOn. Small helpers in the anonymous
 * namespace pull the model number out of an employment, build a week of dates and count work days.
 */
#include "selftest/employment_checks.h"

#include "api/holiday.h"
#include "api/month_approval.h"
#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "selftest/self_test_context.h"
#include "selftest/settled_read.h"
#include "services/account_days.h"
#include "services/punch_service.h"
#include "services/server_lists.h"
#include "services/time_account.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// First group title; the steps below are shown under these two titles.
const QString modelGroup = QStringLiteral("Beschäftigung und Modell");
const QString calendarGroup = QStringLiteral("Zeiten und Kalender");
// Field names of the two hour values in a model record; hoursmode picks which one applies.
const QString hoursMonth = QStringLiteral("hoursmonth");
const QString hoursWeek = QStringLiteral("hoursweek");
// Labels shown in the result for hoursmode 1 and for every other mode.
const QString monthlyKind = QStringLiteral("Monatssoll");
const QString dailyKind = QStringLiteral("Tagessoll");

// Returns an empty string when there is no employment, which _modelHours treats as "no model
// assigned".
QString modelNumberOf(const std::optional<QJsonObject> &employment)
{
    if (!employment)
        return {};
    return ServerValues::trimmedText(employment->value(QLatin1String("workmodelweek_nr")));
}

// Seven consecutive dates starting at the day AccountDays::startOfWeek returns for the given day.
QList<QDate> weekOf(QDate day)
{
    const QDate monday = AccountDays::startOfWeek(day);
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        days.append(monday.addDays(i));
    return days;
}

// Counts the true entries of the map; being keyed by date, a date asked twice counts once.
int countWorkdays(const QMap<QDate, bool> &workdays)
{
    int count = 0;
    for (const bool workday : workdays)
        count += workday ? 1 : 0;
    return count;
}

} // namespace

EmploymentChecks::EmploymentChecks(SelfTestContext &context)
    : _context(context)
{ }

// Order within each group is the order the steps run and are shown in.
QList<SelfTestStep> EmploymentChecks::steps()
{
    return {
        { modelGroup, QStringLiteral("Beschäftigung für heute"),
            [this] { return _employmentToday(); },
            QStringLiteral(
                "Ohne Beschäftigung rechnet der Server für diesen Mitarbeiter nichts. Im "
                "Quavel unter Mitarbeiter → Beschäftigung anlegen.") },
        { modelGroup, QStringLiteral("Arbeitszeitmodell zugeordnet"),
            [this] { return _modelAssigned(); },
            QStringLiteral("Ein Arbeitszeitmodell gehört an die Beschäftigung. Fehlt es, bleiben "
                           "Soll-Stunden und Tagessummen leer — ohne Fehlermeldung.") },
        { modelGroup, QStringLiteral("Sollstunden des Modells"), [this] { return _modelHours(); },
            QStringLiteral("Ein Modell ohne Stunden führt zu einem Saldo, der jeden Tag um die "
                           "gearbeitete Zeit steigt.") },
        { modelGroup, QStringLiteral("Arbeitstage im Modell"), [this] { return _modelWorkdays(); },
            QStringLiteral("Ein Modell ohne Arbeitstage liefert für jeden Tag Soll 0 — die "
                           "Wochenansicht zeigt dann überall \"frei\".") },
        { modelGroup, QStringLiteral("Tag vor Beginn der Beschäftigung"),
            [this] { return _dayBeforeStart(); },
            QStringLiteral("Für Tage vor dem Beginn der Beschäftigung entsteht keine Tagessumme. "
                           "Wer dorthin etwas nachträgt, sieht Stempel ohne Ist und Soll — das ist "
                           "die Erklärung, wenn ein Nachtrag \"nichts tut\".") },
        { calendarGroup, QStringLiteral("Tagessummen der Woche"), [this] { return _weekTotals(); },
            QStringLiteral(
                "Ohne Tagessummen bleiben Ist, Soll und Saldo in der Wochenansicht leer. "
                "Die REST-Ressource braucht user_nr und visibility.") },
        { calendarGroup, QStringLiteral("Fremde Zeilen in den Tagessummen"),
            [this] { return _foreignRows(); },
            QStringLiteral("Der Server filtert die Ressource nicht selbst — kommen fremde Zeilen "
                           "durch, sieht ein Mitarbeiter am Terminal die Zahlen anderer.") },
        { calendarGroup, QStringLiteral("Abwesenheiten"), [this] { return _absences(); }, {} },
        { calendarGroup, QStringLiteral("Feiertag mit Namen"), [this] { return _namedHoliday(); },
            QStringLiteral("WTHolidayCalendarCheckIsHoliday und WTHolidayCalendarGetHolidayname "
                           "auf dem Server prüfen.") },
        { calendarGroup, QStringLiteral("Halber Feiertag"), [this] { return _halfHoliday(); },
            QStringLiteral("WTHolidayCalendarGetHalfday wird erst ab RADivudAzavod 10.0.2 "
                           "veröffentlicht. Ohne die Funktion gilt jeder Feiertag als ganzer Tag "
                           "— das ist die sichere Annahme, aber eben eine Annahme.") },
        { calendarGroup, QStringLiteral("Arbeitstage laut Modell"),
            [this] { return _workdaysOfModel(); },
            QStringLiteral("WTWorktimemodelIsWorkday verwenden — nicht WTWorkmodelCheckIsWorkday, "
                           "das antwortet für jeden Tag \"nein\".") },
        { calendarGroup, QStringLiteral("Nicht abgerechnete Überstunden"),
            [this] { return _unaccountedOvertime(); },
            QStringLiteral("Das Zeitkonto zeigt den Saldo plus die noch nicht verrechneten "
                           "Stunden. Fehlt die Funktion, fehlt im Zeitkonto die zweite Hälfte.") },
        { calendarGroup, QStringLiteral("Offene Zeiten im Monat"), [this] { return _openTimes(); },
            QStringLiteral("Wird vor dem Bestätigen eines Monats gefragt — ohne die Funktion ließe "
                           "sich ein Monat mit offenen Tagen abschließen.") },
        { calendarGroup, QStringLiteral("Monatsabschluss"), [this] { return _monthApproval(); },
            {} },
    };
}

QCoro::Task<CheckOutcome> EmploymentChecks::_employmentToday()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const std::optional<QJsonObject> employment
        = co_await _context.employmentOn(_context.employee()->userNr(), _context.today());
    // A missing employment is a failure here, while the later steps treat it as a reason to skip.
    if (!employment) {
        co_return CheckOutcome::failed(
            QStringLiteral("Für heute ist keine Beschäftigung hinterlegt."),
            QStringLiteral("Der Mitarbeiter kann so zwar stempeln, bekommt aber keine "
                           "Tagessummen. Beschäftigung im Quavel anlegen."));
    }
    const QString start = ServerValues::text(employment->value(QLatin1String("date_start")));
    const QString end = ServerValues::text(employment->value(QLatin1String("date_end")));
    // Only the first ten characters of each date text are shown; a start shorter than that shows
    // "?", an end shorter than that (for example empty) is shown as open-ended.
    co_return CheckOutcome::ok(
        QStringLiteral("ab %1%2").arg(start.size() >= 10 ? start.left(10) : QStringLiteral("?"),
            end.size() >= 10 ? QStringLiteral(" bis ") + end.left(10)
                             : QStringLiteral(", unbefristet")));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_modelAssigned()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const std::optional<QJsonObject> employment
        = co_await _context.employmentOn(_context.employee()->userNr(), _context.today());
    if (!employment)
        co_return CheckOutcome::skipped(QStringLiteral("keine Beschäftigung"));
    // An employment whose model number is the empty GUID counts as having no model.
    if (!ServerValues::isEmptyGuid(modelNumberOf(employment)))
        co_return CheckOutcome::ok(QStringLiteral("zugeordnet"));
    co_return CheckOutcome::failed(
        QStringLiteral("Der Beschäftigung ist kein Arbeitszeitmodell zugeordnet."),
        QStringLiteral("WTWorktimeTotalCalculateAndAdd steigt in diesem Fall wortlos aus: der Tag "
                       "bekommt keine Tagessumme, obwohl gestempelt wurde. Modell im Quavel "
                       "zuordnen."));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_modelHours()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The list of models does not depend on the employment; both are asked for at once.
    QCoro::Task<SettledRead<std::optional<QJsonObject>>> employmentRead
        = settle(_context.employmentOn(_context.employee()->userNr(), _context.today()));
    // Both reads are started before either is awaited, so the two requests run in parallel; settle
    // wraps each so its result is read through value() afterwards.
    QCoro::Task<SettledRead<QJsonValue>> modelsRead = settle(_context.workModels());
    const SettledRead<std::optional<QJsonObject>> employment = co_await std::move(employmentRead);
    const SettledRead<QJsonValue> modelList = co_await std::move(modelsRead);
    // An empty number here covers both "no employment" and "employment without a model".
    const QString modelNr = modelNumberOf(employment.value());
    if (modelNr.isEmpty())
        co_return CheckOutcome::skipped(QStringLiteral("kein Modell zugeordnet"));
    const QJsonValue models = modelList.value();
    if (!models.isArray())
        co_return CheckOutcome::failed(
            QStringLiteral("Die Ressource /api/workmodelweeks liefert keine Liste."));
    for (const QJsonObject &model : ServerLists::objectsOf(models)) {
        if (!ServerValues::sameGuid(
                ServerValues::trimmedText(model.value(QLatin1String("workmodelweek_nr"))), modelNr))
            continue;
        // hoursmode 1 means the model carries monthly hours and hoursmonth is read; any other
        // value reads hoursweek.
        const bool monthly = ServerValues::toInt(model.value(QLatin1String("hoursmode"))) == 1;
        const QJsonValue hours = model.value(monthly ? hoursMonth : hoursWeek);
        QString name = ServerValues::trimmedText(model.value(QLatin1String("weekmodelname")));
        if (name.isEmpty())
            name = QStringLiteral("?");
        // Only a numeric value of zero or less warns; a missing or non-numeric value falls through
        // to ok and is shown as "?" when its text is empty.
        if (hours.isDouble() && hours.toDouble() <= 0) {
            co_return CheckOutcome::warn(QStringLiteral("\"%1\" ohne Sollstunden").arg(name),
                QStringLiteral("Kann bei Aushilfen gewollt sein. Sonst steigt der Saldo jeden Tag "
                               "um die gearbeitete Zeit."));
        }
        const QString shown = ServerValues::text(hours);
        co_return CheckOutcome::ok(QStringLiteral("\"%1\", %2, %3 h")
                                       .arg(name, monthly ? monthlyKind : dailyKind,
                                           shown.isEmpty() ? QStringLiteral("?") : shown));
    }
    // Reached when no model in the list matches the employment's model number.
    co_return CheckOutcome::failed(
        QStringLiteral("Das zugeordnete Modell steht nicht in der Liste der Modelle."),
        QStringLiteral("Die Beschäftigung zeigt auf ein Modell, das es nicht mehr gibt. Im Quavel "
                       "ein vorhandenes zuordnen."));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_modelWorkdays()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QMap<QDate, bool> workdays
        = co_await _context.workdays(_context.employee()->userNr(), weekOf(_context.today()));
    const int count = countWorkdays(workdays);
    // Zero work days fails, seven warns and anything between passes; a five-day week gives "5 von
    // 7 Tagen".
    if (count == 0) {
        co_return CheckOutcome::failed(QStringLiteral("Kein Tag dieser Woche gilt als Arbeitstag."),
            QStringLiteral("Entweder fehlen dem Modell die Tagesprogramme, oder die ganze Woche "
                           "ist Urlaub. Im Wochenmodell die Tage Mo–So prüfen."));
    }
    if (count == 7) {
        co_return CheckOutcome::warn(QStringLiteral("alle sieben Tage gelten als Arbeitstage"),
            QStringLiteral("Auch Samstag und Sonntag haben dann Sollstunden. Wenn das nicht "
                           "gewollt ist, im Wochenmodell die Tage 6 und 7 leeren."));
    }
    co_return CheckOutcome::ok(QStringLiteral("%1 von 7 Tagen").arg(count));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_dayBeforeStart()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QString userNr = _context.employee()->userNr();
    const std::optional<QJsonObject> employment
        = co_await _context.employmentOn(userNr, _context.today());
    // A missing employment and an unparsable or missing date_start both end in the skip below.
    const std::optional<QDateTime> start = employment
        ? ServerValues::parseServerDateTime(employment->value(QLatin1String("date_start")))
        : std::nullopt;
    if (!start)
        co_return CheckOutcome::skipped(QStringLiteral("kein Beginn hinterlegt"));
    const QDate before = start->date().addDays(-1);
    // Both branches return ok: a gap before the start is reported as information, not as a fault.
    if (co_await _context.employmentOn(userNr, before))
        co_return CheckOutcome::ok(QStringLiteral("auch davor gibt es eine Beschäftigung"));
    co_return CheckOutcome::ok(
        QStringLiteral("vor dem %1.%2.%3 keine Beschäftigung, Nachträge dorthin bleiben ohne "
                       "Tagessumme")
            .arg(before.day())
            .arg(before.month())
            .arg(before.year()));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_weekTotals()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const TimeAccount::Totals totals = co_await _context.services().timeAccount.weekTotals(
        _context.employee()->userNr(), _context.today());
    co_return CheckOutcome::ok(QStringLiteral("%1 Tagessummen").arg(totals.size()));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_foreignRows()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QString userNr = _context.employee()->userNr();
    QMap<QString, QString> query = PunchService::visibleFor(userNr);
    // Asks for up to 200 rows in one request, so only the rows the server returns for that single
    // request are checked.
    query.insert(QStringLiteral("pagesize"), QStringLiteral("200"));
    const QJsonValue answer
        = co_await _context.services().client.get(QStringLiteral("/api/worktimetotals"), query);
    if (!answer.isArray())
        co_return CheckOutcome::ok(QStringLiteral("keine Zeilen"));
    const QList<QJsonObject> rows = ServerLists::objectsOf(answer);
    const qsizetype count = answer.toArray().size();
    // Array elements that objectsOf did not return as objects are counted as foreign from the
    // start; with 10 elements, 9 objects and 2 of those from other users, foreign is 1 + 2 = 3.
    qsizetype foreign = count - rows.size();
    for (const QJsonObject &row : rows) {
        if (!ServerValues::sameGuid(
                ServerValues::trimmedText(row.value(QLatin1String("user_nr"))), userNr))
            ++foreign;
    }
    if (foreign == 0)
        co_return CheckOutcome::ok(QStringLiteral("%1 Zeilen, alle vom Mitarbeiter").arg(count));
    co_return CheckOutcome::failed(
        QStringLiteral("%1 von %2 Zeilen gehören anderen Mitarbeitern").arg(foreign).arg(count),
        QStringLiteral("Das Terminal filtert selbst nach, die Zahlen stimmen also — aber die "
                       "Abfrage holt zu viel. Bei vielen Mitarbeitern wird die Wochenansicht "
                       "dadurch langsam."));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_absences()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate today = _context.today();
    // The range runs from the first of this month to the first of the next.
    const QDate first(today.year(), today.month(), 1);
    const auto days = co_await _context.services().timeAccount.absenceDays(
        _context.employee()->userNr(), first, first.addMonths(1));
    co_return CheckOutcome::ok(QStringLiteral("%1 Tage diesen Monat").arg(days.size()));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_namedHoliday()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // Uses the 24 December of the current year as the probe day for the holiday calendar.
    const QDate christmasEve(_context.today().year(), 12, 24);
    QList<QDate> days;
    days.append(christmasEve);
    const QMap<QDate, Holiday> holidays
        = co_await _context.services().timeAccount.holidays(_context.employee()->userNr(), days);
    // A calendar without this day gives a warning, since that may be intended.
    if (!holidays.contains(christmasEve)) {
        co_return CheckOutcome::warn(
            QStringLiteral("Der 24.12. ist in diesem Kalender kein Feiertag"),
            QStringLiteral("Kann so gewollt sein. Ist es das nicht, fehlt dem Arbeitszeitmodell "
                           "des Mitarbeiters der Feiertagskalender."));
    }
    // The contains check above ensures constFind finds the entry here.
    co_return CheckOutcome::ok(
        QStringLiteral("24.12.: ") + holidays.constFind(christmasEve)->label());
}

QCoro::Task<CheckOutcome> EmploymentChecks::_halfHoliday()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), _context.employee()->userNr());
    params.insert(
        QStringLiteral("sitemdate"), SelfTestContext::iso(QDate(_context.today().year(), 12, 24)));
    const QJsonValue answer = co_await _context.services().client.rpc(
        QStringLiteral("WTHolidayCalendarGetHalfday"), params);
    // Any answer counts as success; only a true value is read as a half day, everything else as a
    // whole day.
    co_return CheckOutcome::ok(
        QStringLiteral("beantwortet (24.12.: %1)")
            .arg(ServerValues::isTrue(answer) ? QStringLiteral("halber Tag")
                                              : QStringLiteral("ganzer Tag")));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_workdaysOfModel()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate monday = AccountDays::startOfWeek(_context.today());
    // Only the first day of the week and the day six days later are asked, so the count is 0, 1 or
    // 2.
    const QMap<QDate, bool> workdays = co_await _context.workdays(
        _context.employee()->userNr(), QList<QDate>() << monday << monday.addDays(6));
    const int count = countWorkdays(workdays);
    // Neither day being a work day only warns, as it hints at a missing model but may be intended.
    if (count == 0) {
        co_return CheckOutcome::warn(QStringLiteral("weder Montag noch Sonntag sind Arbeitstage"),
            QStringLiteral("Sieht nach einem fehlenden Arbeitszeitmodell aus. Ohne Modell bleiben "
                           "die Soll-Stunden leer."));
    }
    co_return CheckOutcome::ok(QStringLiteral("Montag und Sonntag: %1 von 2").arg(count));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_unaccountedOvertime()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const double hours = co_await _context.services().timeAccount.unaccountedOvertimeHours(
        _context.employee()->userNr());
    co_return CheckOutcome::ok(SelfTestContext::h(hours) + QStringLiteral(" h"));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_openTimes()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate today = _context.today();
    const bool open = co_await _context.services().timeAccount.monthHasUnaccountedTimes(
        _context.employee()->userNr(), today.year(), today.month());
    co_return CheckOutcome::ok(open ? QStringLiteral("ja") : QStringLiteral("keine"));
}

QCoro::Task<CheckOutcome> EmploymentChecks::_monthApproval()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate today = _context.today();
    const MonthApproval approval = co_await _context.services().timeAccount.monthApproval(
        _context.employee()->userNr(), today.year(), today.month());
    // An empty request number means the month has no approval record yet, which is reported as ok.
    if (approval.requestNr().isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("noch kein Monatssatz"));
    co_return CheckOutcome::ok(monthApprovalStateLabel(approval.state()));
}
