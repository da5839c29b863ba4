/*
 * Runs the "Mitarbeiter" group of self-test steps against the test employee held in
 * SelfTestContext, each step being a coroutine that returns a CheckOutcome. Every check first
 * skips when the context has no employee. The status check stores the loaded UserStatus in the
 * context, and the running-stamp check reads it back, so the status step must run before it or the
 * stamp check skips. The week-pair checks each load the week's pairs themselves rather than
 * sharing them between steps.
 */
#include "selftest/employee_checks.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "api/worktimestamp_pair.h"
#include "selftest/self_test_context.h"
#include "services/corrections.h"
#include "services/punch_service.h"
#include "services/time_account.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// Group title shared by every step below; it is also the text the step list is grouped by.
const QString employeeGroup = QStringLiteral("Mitarbeiter");

} // namespace

EmployeeChecks::EmployeeChecks(SelfTestContext &context)
    : _context(context)
{ }

QList<SelfTestStep> EmployeeChecks::steps()
{
    // Each entry is group, title, the coroutine to run and a hint shown with the result; an empty
    // hint means the step brings none.
    return {
        { employeeGroup, QStringLiteral("Anmeldung über die Personalnummer"),
            [this] { return _identify(); },
            QStringLiteral(
                "Ohne diesen Weg kann sich am Terminal niemand anmelden. GetUserByPersnr "
                "und GetUsername auf dem Server prüfen.") },
        { employeeGroup, QStringLiteral("Anwesenheitsstatus"), [this] { return _status(); },
            QStringLiteral("WTGetUserStatus liefert Name, Anwesenheit und die Tageszahlen.") },
        { employeeGroup, QStringLiteral("Laufender Stempel eines fremden Mitarbeiters"),
            [this] { return _activeStamp(); },
            QStringLiteral("Genau hier scheiterte \"Geht\" bis Serverversion 10.0.1: die Suche "
                           "schränkte zusätzlich auf das angemeldete Konto ein und fand nie etwas. "
                           "Server aktualisieren.") },
        { employeeGroup, QStringLiteral("Stempelpaare der Woche"), [this] { return _weekPairs(); },
            QStringLiteral("Die Wochenansicht baut darauf auf.") },
        { employeeGroup, QStringLiteral("Stempelpaar über seine Nummer"),
            [this] { return _pairByNumber(); },
            QStringLiteral("Genau hier scheiterte \"Nachtragen\" bis Serverversion 10.0.1 mit "
                           "\"Error creating\". Server aktualisieren.") },
        { employeeGroup, QStringLiteral("Vergessenes Ausstempeln"),
            [this] { return _forgottenPunchOuts(); }, {} },
    };
}

QCoro::Task<CheckOutcome> EmployeeChecks::_identify()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The staff number comes from the context's employee and the server is asked to resolve it
    // again, so this step exercises the terminal's login path rather than trusting the cached
    // record.
    const int persnr = _context.employee()->persnr();
    const Employee employee = co_await _context.services().punch.identifyByStaffNumber(persnr);
    co_return CheckOutcome::ok(QStringLiteral(
        "Personalnummer %1 → %2; die folgenden Prüfungen laufen an diesem Mitarbeiter")
                                   .arg(QString::number(persnr), employee.name()));
}

QCoro::Task<CheckOutcome> EmployeeChecks::_status()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const UserStatus status
        = co_await _context.services().punch.loadStatus(_context.employee()->userNr());
    // Stored for later steps: _activeStamp depends on this value and skips without it.
    _context.setStatus(status);
    co_return CheckOutcome::ok(
        QStringLiteral("%1, heute %2 h")
            .arg(status.presenceStateText(), SelfTestContext::h(status.totalHoursDay())));
}

QCoro::Task<CheckOutcome> EmployeeChecks::_activeStamp()
{
    // Missing status skips with the same noEmployee text as a missing employee.
    if (!_context.employee() || !_context.status())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // An empty stamp number in the stored status means nobody is punched in, so there is nothing
    // to look up and the step skips instead of failing.
    if (ServerValues::isEmptyGuid(_context.status()->activeWorktimestampNr()))
        co_return CheckOutcome::skipped(
            QStringLiteral("niemand eingestempelt, Aufruf entfällt planmäßig"));
    const QString userNr = _context.employee()->userNr();
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), userNr);
    // The stamp number is sent empty, so the server has to find the running stamp from user_nr
    // alone.
    params.insert(QStringLiteral("worktimestamp_nr"), QString());
    const QJsonValue answer = co_await _context.services().client.rpc(
        QStringLiteral("WTGetActiveWorktimestamp"), params);
    // Passes only if the server returns an object whose user_nr matches the asked user as a GUID;
    // a non-object answer or another user's stamp both fall through to failed.
    if (answer.isObject()
        && ServerValues::sameGuid(
            ServerValues::trimmedText(answer.toObject().value(QLatin1String("user_nr"))), userNr))
        co_return CheckOutcome::ok(QStringLiteral("gefunden"));
    co_return CheckOutcome::failed(
        QStringLiteral("Der laufende Stempel gehört nicht zum gefragten Mitarbeiter."),
        QStringLiteral("\"Geht\" kann so nicht funktionieren. Der Server muss die Sichtbarkeit aus "
                       "den Rechten des Kontos ableiten, nicht fest auf den angemeldeten "
                       "Benutzer."));
}

QCoro::Task<CheckOutcome> EmployeeChecks::_weekPairs()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimestampPair> pairs = co_await _context.services().timeAccount.weekPairs(
        _context.employee()->userNr(), _context.today());
    // Counts pairs whose number is the empty GUID; for example, 10 pairs with 3 such gives "3 von
    // 10 Paaren".
    const auto bad = std::count_if(pairs.begin(), pairs.end(), [](const WorktimestampPair &pair) {
        return ServerValues::sameGuid(pair.pairNr(), SelfTestContext::emptyGuid);
    });
    if (bad == 0)
        co_return CheckOutcome::ok(QStringLiteral("%1 Buchungen diese Woche").arg(pairs.size()));
    co_return CheckOutcome::failed(
        QStringLiteral("%1 von %2 Paaren tragen die Leer-GUID").arg(bad).arg(pairs.size()),
        QStringLiteral("Für diese Buchungen kann \"Nachtragen\" nicht funktionieren — ohne "
                       "Paarnummer findet der Server das Paar nicht."));
}

QCoro::Task<CheckOutcome> EmployeeChecks::_pairByNumber()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // Loads the week again rather than reusing _weekPairs' result, so this step also works on its
    // own.
    const QList<WorktimestampPair> pairs = co_await _context.services().timeAccount.weekPairs(
        _context.employee()->userNr(), _context.today());
    if (pairs.isEmpty())
        co_return CheckOutcome::skipped(QStringLiteral("diese Woche keine Buchung"));
    OrderedJsonObject params;
    // Looks up the last pair of the week by its number; the answer counts as found when it is an
    // object with a non-empty user_nr, without comparing that user to the employee.
    params.insert(QStringLiteral("worktimestamp_pair_nr"), pairs.last().pairNr());
    const QJsonValue answer
        = co_await _context.services().client.rpc(QStringLiteral("WTGetWorktimestampPair"), params);
    if (answer.isObject()
        && !ServerValues::trimmedText(answer.toObject().value(QLatin1String("user_nr"))).isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("gefunden"));
    co_return CheckOutcome::failed(QStringLiteral("Das Stempelpaar wurde nicht gefunden."),
        QStringLiteral("\"Nachtragen\" scheitert damit. Der Server sucht über die Paarnummer und "
                       "darf dabei nicht zusätzlich auf das angemeldete Konto einschränken."));
}

QCoro::Task<CheckOutcome> EmployeeChecks::_forgottenPunchOuts()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QList<WorktimestampPair> open
        = co_await _context.services().corrections.forgottenPunchOuts(
            _context.employee()->userNr());
    // Open days are reported as a warning, not a failure, since they are data to correct rather
    // than a server fault.
    if (open.isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("keine offenen Tage"));
    co_return CheckOutcome::warn(QStringLiteral("%1 Tag(e) ohne Ausstempeln").arg(open.size()),
        QStringLiteral("Solche Tage verfälschen das Zeitkonto, bis jemand sie schließt. Am "
                       "Terminal geht das über \"Nachtragen\"."));
}
