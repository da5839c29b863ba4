/*
 * Supplies the connection, rights and master-data steps of the self-test, each one a coroutine
 * over the shared SelfTestContext. Each of the three connection steps runs its own connection test
 * through testWith and judges one aspect of the result, so the test runs three times.
 * _employeeList also stores one real employee in the context. The other steps only read services.
 */
#include "selftest/connection_checks.h"

#include "api/connection_test.h"
#include "api/rights_report.h"
#include "selftest/self_test_context.h"
#include "services/account_rights.h"
#include "services/employee_directory.h"
#include "services/workplace_service.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString connectionGroup = QStringLiteral("Verbindung");
const QString rightsGroup = QStringLiteral("Rechte");
const QString masterDataGroup = QStringLiteral("Stammdaten");

// The services are taken by value, so the coroutine keeps its own copy across the await. The test
// options are filled from their clock and timeout.
QCoro::Task<ConnectionTestResult> testWith(SelfTestServices services)
{
    ConnectionTestOptions options;
    options.clock = services.clock;
    options.requestTimeout = services.requestTimeout;
    co_return co_await ConnectionTest::testConnection(services.settings(), options);
}

// Keys only, in report order, for the one-line result.
QStringList rightNames(const QList<Userright> &rights)
{
    QStringList names;
    for (const Userright &right : rights)
        names.append(right.key());
    return names;
}

} // namespace

ConnectionChecks::ConnectionChecks(SelfTestContext &context)
    : _context(context)
{ }

// Each entry is a group, a title, a check, and the hint that is shown when the check throws; an
// empty hint means none. The checks capture this, so the object must outlive the steps.
QList<SelfTestStep> ConnectionChecks::steps()
{
    return {
        { connectionGroup, QStringLiteral("Server erreichbar und Konto angenommen"),
            [this] { return _reachable(); },
            QStringLiteral("Serveradresse und Systemkonto in den Einstellungen prüfen. Läuft der "
                           "RADivudAzavod, und ist der Port von diesem Gerät aus offen?") },
        { connectionGroup, QStringLiteral("Antwortzeit"), [this] { return _answerTime(); }, {} },
        { connectionGroup, QStringLiteral("Uhrzeit des Terminals"), [this] { return _clock(); },
            {} },
        { rightsGroup, QStringLiteral("Rechte des Systemkontos"), [this] { return _rights(); },
            QStringLiteral(
                "Die Rechte des Kontos stehen im Quavel unter Benutzerverwaltung → Rechte.") },
        { rightsGroup, QStringLiteral("Nicht prüfbare Rechte"),
            [this] { return _unreportedRights(); }, {} },
        { masterDataGroup, QStringLiteral("Mitarbeiterliste"), [this] { return _employeeList(); },
            QStringLiteral("Ohne sichtbare Mitarbeiter kann sich niemand anmelden. Sichtbarkeit "
                           "und das Recht R_USER_SEEALL des Systemkontos prüfen.") },
        { masterDataGroup, QStringLiteral("Arbeitsplätze"), [this] { return _workplaces(); },
            QStringLiteral("Ohne Arbeitsplätze bucht das Terminal ohne Ortsangabe. Angelegt "
                           "werden sie im Quavel.") },
        { masterDataGroup, QStringLiteral("Anwesenheitsliste"), [this] { return _presence(); },
            QStringLiteral(
                "Der Knopf \"Wer ist da?\" braucht das Recht R_WORKTIME_PRESENCES_OPEN.") },
    };
}

QCoro::Task<CheckOutcome> ConnectionChecks::_reachable()
{
    const ConnectionTestResult result = co_await testWith(_context.services());
    // Success needs both reach and login. The user name falls back to the configured service user,
    // and the version falls back to "?".
    if (result.reachable() && result.loginOk()) {
        const QString user
            = result.userName().value_or(_context.services().settings().serviceUser());
        co_return CheckOutcome::ok(QStringLiteral("Serverversion %1, angemeldet als %2")
                                       .arg(result.version().value_or(QStringLiteral("?")), user));
    }
    // The server was reached but the login failed: the account was refused, so the hint points at
    // the credentials.
    if (result.reachable()) {
        co_return CheckOutcome::failed(
            result.message().value_or(QStringLiteral("Das Systemkonto wurde abgelehnt.")),
            QStringLiteral("Benutzername und Kennwort des Systemkontos prüfen. Nach mehreren "
                           "Fehlversuchen sperrt der Server das Konto — dann im Quavel "
                           "entsperren."));
    }
    // The server was not reached: the result carries the test's message or a default text, with a
    // hint on address and port.
    co_return CheckOutcome::failed(
        result.message().value_or(QStringLiteral("Server antwortet nicht.")),
        QStringLiteral("Adresse und Port prüfen. Bei \"localhost\" auf einem Tablet: das Terminal "
                       "sucht sich selbst — hier gehört die Adresse des Servers im Netz hin."));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_answerTime()
{
    const ConnectionTestResult result = co_await testWith(_context.services());
    // Without a measured ping the step is skipped, not failed.
    if (!result.pingDuration())
        co_return CheckOutcome::skipped(QStringLiteral("nicht gemessen"));
    const qint64 ms = result.pingDuration()->count();
    // Up to 1000 ms inclusive is ok; 1001 ms already warns.
    if (ms <= 1000)
        co_return CheckOutcome::ok(QStringLiteral("%1 ms").arg(ms));
    co_return CheckOutcome::warn(QStringLiteral("%1 ms für einen einzelnen Aufruf").arg(ms),
        QStringLiteral("Jede Anfrage kostet das noch einmal. Netzwerk, WLAN-Empfang am "
                       "Aufstellort und die Last des Servers prüfen."));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_clock()
{
    const ConnectionTestResult result = co_await testWith(_context.services());
    if (!result.clockOffset())
        co_return CheckOutcome::skipped(QStringLiteral("Server nennt keine Zeit"));
    const auto offset = *result.clockOffset();
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(offset).count();
    // A plus sign is added only for zero and positive offsets, since arg prints the minus itself:
    // 0 gives +0 s, and -5 gives -5 s.
    const QString text = QStringLiteral("%1%2 s gegenüber dem Server")
                             .arg(seconds >= 0 ? QStringLiteral("+") : QString())
                             .arg(seconds);
    // The full offset is compared, inclusive at ±60 s, so exactly 60 s is ok and anything beyond
    // warns.
    if (offset <= std::chrono::seconds(60) && offset >= -std::chrono::seconds(60))
        co_return CheckOutcome::ok(text);
    co_return CheckOutcome::warn(text,
        QStringLiteral("Gebucht wird mit der Uhr dieses Geräts — die Abweichung steht später in "
                       "den Zeiten der Mitarbeiter. Zeitsynchronisation einschalten (Windows: "
                       "Datum/Uhrzeit, Android: automatisch)."));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_rights()
{
    const RightsReport report = co_await _context.services().rights.accountRights();
    // With nothing missing, the step is ok and shows the report's summary. Otherwise the result
    // names the missing keys, and the hint lists each key with its description, one per line.
    if (report.missing().isEmpty())
        co_return CheckOutcome::ok(report.summary());
    QStringList hint{ QStringLiteral("Diese Rechte dem Systemkonto im Quavel zuweisen:") };
    for (const Userright &right : report.missing())
        hint.append(QStringLiteral("• %1 — %2").arg(right.key(), right.description()));
    co_return CheckOutcome::failed(
        rightNames(report.missing()).join(QStringLiteral(", ")), hint.join(QLatin1Char('\n')));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_unreportedRights()
{
    const RightsReport report = co_await _context.services().rights.accountRights();
    // Rights the server does not report back cannot be confirmed, so any such right only warns.
    if (report.unreported().isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("keine"));
    co_return CheckOutcome::warn(rightNames(report.unreported()).join(QStringLiteral(", ")),
        QStringLiteral("Diese Rechte meldet der Server nicht zurück; ob sie vorhanden sind, zeigt "
                       "sich erst an der Stelle, die sie braucht. Bei leeren Soll-Stunden oder "
                       "fehlenden Feiertagen hier zuerst nachsehen."));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_employeeList()
{
    const QList<EmployeeSummary> employees
        = co_await _context.services().employees.searchEmployees();
    if (employees.isEmpty()) {
        co_return CheckOutcome::failed(
            QStringLiteral("Der Server meldet keinen einzigen Mitarbeiter."),
            QStringLiteral("Das Systemkonto sieht niemanden. Im Quavel die Sichtbarkeit des "
                           "Kontos prüfen (R_USER_SEEALL)."));
    }
    // Names are compared trimmed and upper-cased, so " svc " and "SVC" match.
    const QString serviceUser = _context.services().settings().serviceUser().trimmed().toUpper();
    for (const EmployeeSummary &employee : employees) {
        // Picks the first employee with a personnel number of at least 1 who is not the service
        // account itself. When none qualifies, the context's employee is left unchanged.
        if (employee.persnr() >= 1 && employee.username().trimmed().toUpper() != serviceUser) {
            _context.setEmployee(employee);
            break;
        }
    }
    // The count covers every listed employee, including the service account and those without a
    // number.
    co_return CheckOutcome::ok(QStringLiteral("%1 Mitarbeiter sichtbar").arg(employees.size()));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_workplaces()
{
    const QList<Workplace> workplaces = co_await _context.services().workplaces.loadWorkplaces();
    // Having no workplaces only warns, since bookings then simply carry none.
    if (workplaces.isEmpty()) {
        co_return CheckOutcome::warn(QStringLiteral("keine Arbeitsplätze vorhanden"),
            QStringLiteral("Buchungen tragen dann keinen Arbeitsplatz. Das ist in Ordnung, "
                           "solange niemand danach auswertet."));
    }
    QStringList names;
    // mid(0, 3) names at most the first three, so 5 workplaces give "5: A, B, C".
    for (const Workplace &workplace : workplaces.mid(0, 3))
        names.append(workplace.workplaceName());
    co_return CheckOutcome::ok(QStringLiteral("%1: %2").arg(
        QString::number(workplaces.size()), names.join(QStringLiteral(", "))));
}

QCoro::Task<CheckOutcome> ConnectionChecks::_presence()
{
    const QList<PresenceEntry> entries = co_await _context.services().employees.presenceBoard();
    // Counts only entries in the present state. The step is ok whenever the board loads, even when
    // it is empty.
    const auto present = std::count_if(entries.begin(), entries.end(),
        [](const PresenceEntry &entry) { return entry.presenceState() == PresenceState::present; });
    co_return CheckOutcome::ok(
        QStringLiteral("%1 Einträge, %2 im Haus").arg(entries.size()).arg(present));
}
