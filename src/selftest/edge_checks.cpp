/*
 * Probes how the server behaves at its edges: unknown, empty, oversized, negative and malformed
 * identifiers, calendar corner cases, time zone, token lifetime, concurrent requests, character
 * encoding, paging and a request for a whole year. steps() lists one entry per check, and each
 * lambda calls one private check that goes through the services and the API client held by
 * SelfTestContext. Many checks pass whenever the server answers at all and only fail or warn on
 * one specific wrong answer. In the probes that expect a rejection, a QvException counts as a
 * pass. In the others an exception propagates out of the task.
 */
#include "selftest/edge_checks.h"

#include "api/employee.h"
#include "api/employee_summary.h"
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "api/server_values.h"
#include "api/user_status.h"
#include "selftest/self_test_context.h"
#include "services/account_days.h"
#include "services/employee_directory.h"
#include "services/punch_service.h"
#include "services/server_lists.h"
#include "services/time_account.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// Every step of this class is listed under this single group.
const QString edgeGroup = QStringLiteral("Grenzbereiche");

// Wraps a name in double quotes for the outcome text.
QString quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

} // namespace

// Only stores the reference, so the context must outlive this object.
EdgeChecks::EdgeChecks(SelfTestContext &context)
    : _context(context)
{ }

// Starts at the 31st and walks back to a Sunday, which takes at most six steps. The 31st must
// exist, so only months with 31 days work; the callers pass March and October.
QDate EdgeChecks::lastSunday(int year, int month)
{
    QDate day(year, month, 31);
    while (day.dayOfWeek() != Qt::Sunday)
        day = day.addDays(-1);
    return day;
}

// Gregorian rule: every fourth year is a leap year, except century years that are not divisible by
// 400. Example: 2100 is not a leap year, 2400 is.
bool EdgeChecks::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Each entry holds the group, the title, a lambda that starts the check and a hint. The lambdas
// capture this, so EdgeChecks must outlive the list and the tasks it starts.
QList<SelfTestStep> EdgeChecks::steps()
{
    return {
        { edgeGroup, QStringLiteral("Unbekannte Personalnummer"),
            [this] { return _unknownStaffNumber(); },
            QStringLiteral("Eine unbekannte Nummer muss als solche gemeldet werden. Antwortet der "
                           "Server stattdessen mit irgendeinem Mitarbeiter, meldet sich jemand "
                           "unter fremdem Namen an.") },
        { edgeGroup, QStringLiteral("Das Terminalkonto selbst"),
            [this] { return _serviceAccount(); },
            QStringLiteral(
                "Das Systemkonto darf sich nie am Terminal anmelden — es darf für alle "
                "buchen, und wer es öffnet, öffnet die Zeiten der ganzen Belegschaft.") },
        { edgeGroup, QStringLiteral("Leere Benutzernummer"), [this] { return _emptyUserNr(); },
            QStringLiteral(
                "Eine leere Nummer darf keine Daten liefern. Tut sie es doch, gehören die "
                "Daten dem angemeldeten Konto — und damit dem falschen.") },
        { edgeGroup, QStringLiteral("Datum weit in der Vergangenheit"),
            [this] { return _farPast(); },
            QStringLiteral("Alte Daten kommen in jedem Betrieb vor, der lange genug läuft. Ein "
                           "Server, der hier hängt, hängt auch in der Monatsansicht.") },
        { edgeGroup, QStringLiteral("Jahreswechsel"), [this] { return _turnOfYear(); },
            QStringLiteral("Über den Jahreswechsel hinweg gerät die Wochenansicht sonst in die "
                           "falsche Woche — der 31.12. und der 01.01. liegen oft in derselben.") },
        { edgeGroup, QStringLiteral("Tag der Zeitumstellung"), [this] { return _autumnChange(); },
            QStringLiteral(
                "An diesem Tag hat eine Stunde zwei Uhrzeiten. Buchungen daraus sind der "
                "häufigste Grund für einen Tag, dessen Summe nicht aufgeht.") },
        { edgeGroup, QStringLiteral("Zeitzone von Gerät und Server"),
            [this] { return _timeZone(); },
            QStringLiteral("Gebucht wird mit der Wanduhr dieses Geräts. Stehen Gerät und Server in "
                           "verschiedenen Zonen, verschieben sich die Zeiten der Mitarbeiter um "
                           "genau diesen Unterschied.") },
        { edgeGroup, QStringLiteral("Gültigkeit der Anmeldung"),
            [this] { return _tokenLifetime(); },
            QStringLiteral("Läuft das Token im Minutentakt ab, kostet jede Buchung eine neue "
                           "Anmeldung. Die Laufzeit steht in der Serverkonfiguration.") },
        { edgeGroup, QStringLiteral("Tag der Sommerzeitumstellung"),
            [this] { return _springChange(); },
            QStringLiteral("Der letzte Sonntag im März hat 23 Stunden. Buchungen über diese Lücke "
                           "hinweg sind ein häufiger Grund für einen Tag, dessen Summe nicht "
                           "aufgeht.") },
        { edgeGroup, QStringLiteral("Schalttag"), [this] { return _leapDay(); },
            QStringLiteral(
                "Der 29. Februar kommt alle vier Jahre und bringt jede Datumsrechnung zu "
                "Fall, die ihn nicht kennt.") },
        { edgeGroup, QStringLiteral("Datum, das es nicht gibt"),
            [this] { return _impossibleDate(); },
            QStringLiteral("Ein unmögliches Datum muss abgewiesen werden. Rechnet der Server es "
                           "stillschweigend auf den 1. März um, landet eine Buchung am falschen "
                           "Tag.") },
        { edgeGroup, QStringLiteral("Personalnummer außerhalb des Zahlenbereichs"),
            [this] { return _oversizedStaffNumber(); },
            QStringLiteral("Eine Nummer jenseits von zwei Milliarden passt in keine 32-Bit-Zahl. "
                           "Der Server muss sie abweisen, statt daran zu zerbrechen.") },
        { edgeGroup, QStringLiteral("Negative Personalnummer"),
            [this] { return _negativeStaffNumber(); },
            QStringLiteral("Eine negative Nummer gibt es nicht und darf niemanden liefern.") },
        { edgeGroup, QStringLiteral("Datum weit in der Zukunft"), [this] { return _farFuture(); },
            QStringLiteral("Kommt bei Urlaubsplanung und Schichtplänen vor. Ein Server, der hier "
                           "stolpert, stolpert im nächsten Jahresplan.") },
        { edgeGroup, QStringLiteral("Zwei Anfragen gleichzeitig"), [this] { return _parallel(); },
            QStringLiteral("Das Terminal fragt Name und Status zusammen ab, um eine Sekunde zu "
                           "sparen. Ein Server, der das nicht verträgt, fällt genau bei der "
                           "Anmeldung um.") },
        { edgeGroup, QStringLiteral("Umlaute im Namen"), [this] { return _umlauts(); },
            QStringLiteral("Ein Zeichensatzfehler auf dem Weg zeigt sich zuerst an Namen mit "
                           "Umlauten — und ein Mitarbeiter, der als \"MÃ¼ller\" auf dem Terminal "
                           "steht, meldet das zu Recht.") },
        { edgeGroup, QStringLiteral("Seitengröße wird beachtet"), [this] { return _pageSize(); },
            QStringLiteral(
                "Wird pagesize ignoriert, holt jede Abfrage alles. Bei einem Betrieb mit "
                "Jahren an Daten entscheidet das darüber, ob die Wochenansicht in einer "
                "Sekunde aufgeht oder in zwanzig.") },
        { edgeGroup, QStringLiteral("Ein ganzes Jahr Tagessummen"), [this] { return _wholeYear(); },
            QStringLiteral("Die Monatsansicht holt einen Monat; ein Jahr ist der Belastungstest "
                           "dazu. Dauert das lange, wird es beim Kunden mit mehr Daten länger.") },
        { edgeGroup, QStringLiteral("Ungültige Kennung"), [this] { return _invalidGuid(); },
            QStringLiteral("Eine kaputte Kennung muss zurückgewiesen werden. Ein Server, der sie "
                           "durchreicht, kann an anderer Stelle Unsinn schreiben.") },
    };
}

// Asks whether one day is a workday for the test employee and turns the answer into the word shown
// in the outcome. A day missing from the answer counts as free. It dereferences the employee, so
// it needs one; every caller checks this first.
QCoro::Task<QString> EdgeChecks::_workdayKind(QDate day)
{
    const QMap<QDate, bool> workdays = co_await _context.services().timeAccount.workdays(
        _context.employee()->userNr(), QList<QDate>() << day);
    co_return workdays.value(day, false) ? QStringLiteral("Arbeitstag") : QStringLiteral("frei");
}

// Staff number 999999 is expected to be unknown. Getting any employee back fails the check.
QCoro::Task<CheckOutcome> EdgeChecks::_unknownStaffNumber()
{
    try {
        const Employee employee = co_await _context.services().punch.identifyByStaffNumber(999999);
        co_return CheckOutcome::failed(
            QStringLiteral("Personalnummer 999999 lieferte %1").arg(quoted(employee.name())),
            QStringLiteral("Der Server muss eine unbekannte Personalnummer ablehnen. "
                           "GetUserByPersnr prüfen."));
    } catch (const QvException &error) {
        // Only the unknown-employee rejection counts as a pass. Any other QvException is rethrown
        // and propagates out of this task.
        if (error.kind() != QvErrorKind::unknownEmployee)
            throw;
    }
    co_return CheckOutcome::ok(QStringLiteral("wird sauber abgelehnt"));
}

// Tries to open the service account itself as an employee. Any QvException counts as the wanted
// rejection, while a loaded employee fails the check.
QCoro::Task<CheckOutcome> EdgeChecks::_serviceAccount()
{
    const QString own = _context.services().client.serviceUserNr();
    if (own.isEmpty())
        co_return CheckOutcome::skipped(QStringLiteral("eigene Benutzernummer nicht bekannt"));
    try {
        const Employee employee = co_await _context.services().punch.loadEmployee(own);
        co_return CheckOutcome::failed(
            QStringLiteral("Das Systemkonto ließ sich als %1 öffnen").arg(quoted(employee.name())),
            QStringLiteral("Diese App weist das normalerweise ab. Bitte melden — hier stimmt etwas "
                           "Grundsätzliches nicht."));
    } catch (const QvException &) { }
    co_return CheckOutcome::ok(QStringLiteral("wird abgewiesen"));
}

// Asks for the status of the empty GUID. It passes only when both active stamp numbers are empty
// GUIDs and the day total is exactly zero. Errors from loadStatus are not caught here.
QCoro::Task<CheckOutcome> EdgeChecks::_emptyUserNr()
{
    const UserStatus status
        = co_await _context.services().punch.loadStatus(SelfTestContext::emptyGuid);
    if (ServerValues::isEmptyGuid(status.activeWorktimestampPairNr())
        && ServerValues::isEmptyGuid(status.activeWorktimestampNr()) && status.totalHoursDay() == 0)
        co_return CheckOutcome::ok(QStringLiteral("liefert keine Daten"));
    co_return CheckOutcome::failed(
        QStringLiteral("Die Leer-GUID lieferte Daten: %1, %2 h")
            .arg(status.presenceStateText(), SelfTestContext::h(status.totalHoursDay())),
        QStringLiteral("Der Server setzt vermutlich den angemeldeten Benutzer ein, wenn keiner "
                       "mitkommt. Am Terminal wären das die Zahlen des Systemkontos unter fremdem "
                       "Namen."));
}

// Passes whenever the server answers, whichever kind of day it reports. Only an exception keeps it
// from passing.
QCoro::Task<CheckOutcome> EdgeChecks::_farPast()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QString kind = co_await _workdayKind(QDate(2000, 1, 3));
    co_return CheckOutcome::ok(QStringLiteral("03.01.2000 beantwortet (%1)").arg(kind));
}

QCoro::Task<CheckOutcome> EdgeChecks::_turnOfYear()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The expected window is the seven days from AccountDays::startOfWeek of 1 January of the
    // current year. Every returned day before or after that window is counted.
    const QDate newYear(_context.today().year(), 1, 1);
    const QDate weekStart = AccountDays::startOfWeek(newYear);
    const TimeAccount::Totals totals = co_await _context.services().timeAccount.weekTotals(
        _context.employee()->userNr(), newYear);
    qsizetype outside = 0;
    for (const QDate &day : totals.keys()) {
        if (day < weekStart || day >= weekStart.addDays(7))
            ++outside;
    }
    if (outside == 0)
        co_return CheckOutcome::ok(QStringLiteral("Woche ab %1 sauber abgegrenzt")
                                       .arg(SelfTestContext::shortDay(weekStart)));
    co_return CheckOutcome::failed(
        QStringLiteral("%1 Tagessummen liegen außerhalb der Woche").arg(outside),
        QStringLiteral("Die Woche um den Jahreswechsel wird falsch abgegrenzt. Betroffen sind "
                       "Wochenansicht und Wochensummen."));
}

QCoro::Task<CheckOutcome> EdgeChecks::_autumnChange()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The last Sunday of October in the current year. The range asked for runs from that day to
    // the next.
    const QDate day = lastSunday(_context.today().year(), 10);
    const TimeAccount::Totals totals = co_await _context.services().timeAccount.dailyTotals(
        _context.employee()->userNr(), day, day.addDays(1));
    // Both branches pass, because a day without a total is a valid answer. Only an exception keeps
    // the check from passing.
    if (!totals.contains(day))
        co_return CheckOutcome::ok(
            QStringLiteral("%1 beantwortet, keine Buchung").arg(SelfTestContext::shortDay(day)));
    co_return CheckOutcome::ok(QStringLiteral("%1: %2 h")
                                   .arg(SelfTestContext::shortDay(day),
                                       SelfTestContext::h(totals.constFind(day)->actualHours())));
}

// Compares the server's timezonebias from the ping answer with the UTC offset of the device clock,
// both in whole hours.
QCoro::Task<CheckOutcome> EdgeChecks::_timeZone()
{
    const QJsonValue answer = co_await _context.services().client.get(QStringLiteral("/api/ping"));
    if (!answer.isObject())
        co_return CheckOutcome::skipped(QStringLiteral("keine Antwort"));
    const QJsonValue bias = answer.toObject().value(QLatin1String("timezonebias"));
    if (!bias.isDouble())
        co_return CheckOutcome::skipped(QStringLiteral("Server nennt keine Zone"));
    const QDateTime now = _context.services().clock.now();
    // Integer division drops the remainder: an offset of 7200 s gives 2, and 19800 s gives 5.
    const int deviceHours = now.offsetFromUtc() / 3600;
    // The cast truncates toward zero, so a bias of 5.5 also becomes 5.
    const qint64 serverHours = qint64(bias.toDouble());
    if (serverHours == deviceHours)
        co_return CheckOutcome::ok(QStringLiteral("beide %1 h").arg(deviceHours));
    co_return CheckOutcome::warn(
        QStringLiteral("Server %1 h, Gerät %2 h").arg(ServerValues::text(bias)).arg(deviceHours),
        QStringLiteral("Beide auf dieselbe Zeitzone stellen, oder die Einstellung \"Zeitzone\" des "
                       "Terminals prüfen — sie geht mit jeder Buchung an den Server."));
}

// Reports how long the current token stays valid, measured from the clock's UTC time now.
QCoro::Task<CheckOutcome> EdgeChecks::_tokenLifetime()
{
    const std::optional<QDateTime> expiry = _context.services().client.tokenExpiry();
    if (!expiry)
        co_return CheckOutcome::skipped(QStringLiteral("Token nennt keine Ablaufzeit"));
    const qint64 left = _context.services().clock.nowUtc().secsTo(*expiry);
    if (left <= 0) {
        co_return CheckOutcome::warn(QStringLiteral("das Token ist bereits abgelaufen"),
            QStringLiteral("Die App meldet sich dann bei jedem Aufruf neu an. Prüfen, ob die Uhren "
                           "von Server und Gerät auseinanderlaufen."));
    }
    // Hours and minutes are rounded down: 5400 s left shows 1 hour, and 1799 s shows 29 minutes.
    if (left >= 3600)
        co_return CheckOutcome::ok(QStringLiteral("noch %1 Stunden").arg(left / 3600));
    co_return CheckOutcome::warn(QStringLiteral("läuft in %1 Minuten ab").arg(left / 60),
        QStringLiteral("Kurz, aber nicht schlimm: die App meldet sich selbst neu an. Eine Stunde "
                       "und mehr spart dem Server die Arbeit."));
}

// The last Sunday of March, the spring change day. Any answer passes.
QCoro::Task<CheckOutcome> EdgeChecks::_springChange()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate day = lastSunday(_context.today().year(), 3);
    const QString kind = co_await _workdayKind(day);
    co_return CheckOutcome::ok(
        QStringLiteral("%1 beantwortet (%2)").arg(SelfTestContext::shortDay(day), kind));
}

QCoro::Task<CheckOutcome> EdgeChecks::_leapDay()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // Looks for the first leap year from the current year on, so the 29 February asked for is a
    // real date.
    int year = _context.today().year();
    while (!isLeapYear(year))
        ++year;
    const QString kind = co_await _workdayKind(QDate(year, 2, 29));
    co_return CheckOutcome::ok(
        QStringLiteral("29.02.%1 beantwortet (%2)").arg(QString::number(year), kind));
}

QCoro::Task<CheckOutcome> EdgeChecks::_impossibleDate()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The opposite search: the first year from now that is not a leap year, so its 29 February
    // does not exist.
    int year = _context.today().year();
    while (isLeapYear(year))
        ++year;
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), _context.employee()->userNr());
    // The date is written as text because QDate cannot hold a day that does not exist.
    params.insert(QStringLiteral("sitemdate"), QStringLiteral("%1-02-29T00:00:00").arg(year));
    // Any QvException counts as the wanted rejection. An answer of any kind only warns.
    try {
        co_await _context.services().client.rpc(QStringLiteral("WTWorktimemodelIsWorkday"), params);
    } catch (const QvException &) {
        co_return CheckOutcome::ok(QStringLiteral("29.02.%1 wird abgewiesen").arg(year));
    }
    co_return CheckOutcome::warn(
        QStringLiteral("29.02.%1 wird ohne Beanstandung angenommen").arg(year),
        QStringLiteral("Der Server rechnet das Datum vermutlich still um. Solange niemand ein "
                       "solches Datum schickt, ist das folgenlos — die App tut es nicht."));
}

// Asks GetUserByPersnr for a staff number and passes unless the answer names a user that can be
// loaded. refusalHint is taken by value, so it lives in the coroutine frame across the awaits.
QCoro::Task<CheckOutcome> EdgeChecks::_refusedStaffNumber(qint64 staffNumber, QString refusalHint)
{
    const CheckOutcome refused = CheckOutcome::ok(QStringLiteral("wird abgewiesen"));
    try {
        // Sent as any client may send it: a number the terminal itself never produces.
        OrderedJsonObject params;
        // JSON numbers are doubles, and both numbers used here are represented exactly.
        params.insert(QStringLiteral("persnr"), double(staffNumber));
        const QJsonValue answer
            = co_await _context.services().client.rpc(QStringLiteral("GetUserByPersnr"), params);
        const QString userNr = ServerValues::trimmedText(answer);
        // An empty answer means there is no user for that number.
        if (userNr.isEmpty())
            co_return refused;
        const Employee employee = co_await _context.services().punch.loadEmployee(userNr);
        co_return CheckOutcome::failed(
            QStringLiteral("lieferte %1").arg(quoted(employee.name())), refusalHint);
    } catch (const QvException &) { }
    // Also reached after a QvException from either call, including one from loading a returned
    // user, and that also counts as refused.
    co_return refused;
}

QCoro::Task<CheckOutcome> EdgeChecks::_oversizedStaffNumber()
{
    // 2147483648 is one more than the largest 32-bit signed integer.
    return _refusedStaffNumber(
        2147483648LL, QStringLiteral("Der Server muss eine solche Nummer ablehnen."));
}

QCoro::Task<CheckOutcome> EdgeChecks::_negativeStaffNumber()
{
    return _refusedStaffNumber(
        -1, QStringLiteral("Der Server muss eine negative Nummer ablehnen."));
}

// 31 December ten years ahead. Any answer passes.
QCoro::Task<CheckOutcome> EdgeChecks::_farFuture()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const int year = _context.today().year() + 10;
    const QString kind = co_await _workdayKind(QDate(year, 12, 31));
    co_return CheckOutcome::ok(
        QStringLiteral("31.12.%1 beantwortet (%2)").arg(QString::number(year), kind));
}

// Loads the employee and the status for the same user at the same time and passes only when both
// answer.
QCoro::Task<CheckOutcome> EdgeChecks::_parallel()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QString userNr = _context.employee()->userNr();
    // Both are under way before the first answer is awaited.
    QCoro::Task<Employee> employee = _context.services().punch.loadEmployee(userNr);
    QCoro::Task<UserStatus> status = _context.services().punch.loadStatus(userNr);
    int answers = 0;
    // Keeps only the first failure. The status task is still awaited after the employee task has
    // failed, so neither task is left unawaited.
    std::exception_ptr failure;
    try {
        co_await std::move(employee);
        ++answers;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(status);
        ++answers;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Any failure is rethrown once both tasks are done, so in the passing case answers is always
    // 2.
    if (failure)
        std::rethrow_exception(failure);
    co_return CheckOutcome::ok(QStringLiteral("beide beantwortet (%1 Antworten)").arg(answers));
}

// Picks the first listed employee whose full name contains a character from the special set and
// loads that employee on its own. It then checks that the list's last name appears in the loaded
// name. Only that one employee is tested.
QCoro::Task<CheckOutcome> EdgeChecks::_umlauts()
{
    const QList<EmployeeSummary> employees
        = co_await _context.services().employees.searchEmployees();
    // Static, so the set is built once and the lambda below can use it without a capture.
    static const QString special = QStringLiteral("äöüßÄÖÜéèàçñ");
    for (const EmployeeSummary &entry : employees) {
        const QString listName = entry.fullName();
        if (std::none_of(
                listName.begin(), listName.end(), [](QChar c) { return special.contains(c); }))
            continue;
        const Employee loaded = co_await _context.services().punch.loadEmployee(entry.userNr());
        // The test is whether the list's last name is contained in the loaded name, not whether
        // the two full names are equal.
        if (loaded.name().contains(entry.lastname()))
            co_return CheckOutcome::ok(
                QStringLiteral("%1 kommt sauber an").arg(quoted(loaded.name())));
        co_return CheckOutcome::failed(QStringLiteral("Liste: %1, Einzelabfrage: %2")
                                           .arg(quoted(listName), quoted(loaded.name())),
            QStringLiteral("Die beiden Wege liefern denselben Namen unterschiedlich. Zeichensatz "
                           "der Serverantwort prüfen (UTF-8)."));
    }
    co_return CheckOutcome::skipped(QStringLiteral("kein Name mit Sonderzeichen zum Prüfen"));
}

// Takes the query that PunchService::visibleFor builds for the test employee, adds pagesize=1 and
// counts the rows the server returns.
QCoro::Task<CheckOutcome> EdgeChecks::_pageSize()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    QMap<QString, QString> query = PunchService::visibleFor(_context.employee()->userNr());
    query.insert(QStringLiteral("pagesize"), QStringLiteral("1"));
    const QJsonValue answer
        = co_await _context.services().client.get(QStringLiteral("/api/worktimetotals"), query);
    if (!answer.isArray())
        co_return CheckOutcome::skipped(QStringLiteral("keine Liste"));
    const qsizetype count = answer.toArray().size();
    // No rows give nothing to judge and one row passes. More than one row means the page size was
    // ignored, which only warns.
    if (count == 0)
        co_return CheckOutcome::skipped(QStringLiteral("keine Tagessummen zum Prüfen"));
    if (count == 1)
        co_return CheckOutcome::ok(QStringLiteral("pagesize=1 lieferte eine Zeile"));
    co_return CheckOutcome::warn(QStringLiteral("pagesize=1 lieferte %1 Zeilen").arg(count),
        QStringLiteral("Der Server gibt immer alles zurück; das Terminal filtert nach. Bei großen "
                       "Datenbeständen vorher messen."));
}

// Times a request for every day total of the current year, from 1 January up to 1 January of the
// next year.
QCoro::Task<CheckOutcome> EdgeChecks::_wholeYear()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const int year = _context.today().year();
    QElapsedTimer timer;
    timer.start();
    const TimeAccount::Totals totals = co_await _context.services().timeAccount.dailyTotals(
        _context.employee()->userNr(), QDate(year, 1, 1), QDate(year + 1, 1, 1));
    // The timer covers only the request. Up to 5000 ms inclusive passes; anything longer only
    // warns.
    const qint64 ms = timer.elapsed();
    const QString text = QStringLiteral("%1 Tage in %2 ms").arg(totals.size()).arg(ms);
    if (ms <= 5000)
        co_return CheckOutcome::ok(text);
    co_return CheckOutcome::warn(text,
        QStringLiteral("Die Monatsansicht wird sich entsprechend anfühlen. Vor der Auslieferung an "
                       "einen größeren Betrieb messen."));
}

// Sends a user number that is not a GUID to WTGetUserStatus. Any QvException passes, while an
// answer only warns.
QCoro::Task<CheckOutcome> EdgeChecks::_invalidGuid()
{
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), QStringLiteral("keine-gueltige-guid"));
    try {
        co_await _context.services().client.rpc(QStringLiteral("WTGetUserStatus"), params);
    } catch (const QvException &) {
        co_return CheckOutcome::ok(QStringLiteral("wird zurückgewiesen"));
    }
    co_return CheckOutcome::warn(QStringLiteral("wird ohne Beanstandung angenommen"),
        QStringLiteral("Der Server prüft die Kennung nicht. Gefährlich wird das erst bei "
                       "schreibenden Aufrufen — im Auge behalten."));
}
