/*
 * Defines the three vacation checks of the self-test. The checks cover the employee's vacation
 * account for the current year, the list of vacation requests grouped by approval state, and the
 * days a one-week period would cost. Each check reads through the context's client, employee and
 * status, and returns a CheckOutcome. Server errors are left to propagate, so the runner gives
 * those results the step hint.
 */
#include "selftest/vacation_checks.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "selftest/self_test_context.h"
#include "selftest/settled_read.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

const QString vacationGroup = QStringLiteral("Urlaub");

// Both day calculations send the same period for full days, since HalfDayBegin is always false
// here.
OrderedJsonObject periodParams(const QString &userNr, QDate begin, QDate end)
{
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), userNr);
    params.insert(QStringLiteral("date_begin"), SelfTestContext::iso(begin));
    params.insert(QStringLiteral("date_end"), SelfTestContext::iso(end));
    params.insert(QStringLiteral("HalfDayBegin"), false);
    return params;
}

// A reply that yields no text is shown as "?", so the outcome line still reads as a sentence.
QString textOrUnknown(const QJsonValue &answer)
{
    const QString text = ServerValues::text(answer);
    return text.isEmpty() ? QStringLiteral("?") : text;
}

/// Out of the coroutine: GCC cannot keep an initializer list of literals in its frame.
QMap<QString, QString> requestsQuery()
{
    // Asks for one page of up to 50 requests, the latest start dates first.
    return { { QStringLiteral("pagesize"), QStringLiteral("50") },
        { QStringLiteral("sortfield"), QStringLiteral("date_begin") },
        { QStringLiteral("sortdirection"), QStringLiteral("desc") } };
}

} // namespace

VacationChecks::VacationChecks(SelfTestContext &context)
    : _context(context)
{ }

// The three checks run in this order. Each lambda captures this, so the VacationChecks object must
// outlive the run of its steps.
QList<SelfTestStep> VacationChecks::steps()
{
    return {
        { vacationGroup, QStringLiteral("Urlaubskonto"), [this] { return _account(); },
            QStringLiteral("Ohne Urlaubskonto bleibt der Resturlaub im Zeitkonto leer. Im Quavel "
                           "wird es je Mitarbeiter und Jahr angelegt.") },
        { vacationGroup, QStringLiteral("Urlaubsanträge lesen"), [this] { return _requests(); },
            QStringLiteral("Die Ressource /api/vacationrequests braucht das Recht auf "
                           "Urlaubsanträge. Fehlt es, bleibt die Liste leer statt zu scheitern.") },
        { vacationGroup, QStringLiteral("Urlaubstage berechnen"), [this] { return _calculation(); },
            QStringLiteral(
                "WTVacationrequestCalcDaysneeded rechnet aus, wie viele Urlaubstage ein "
                "Zeitraum kostet — ohne die Funktion kann kein Antrag geprüft werden.") },
    };
}

// Codes outside 0 to 5 still get a name, for instance 7 becomes "Status 7".
QString VacationChecks::stateName(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("angefragt");
    case 1:
        return QStringLiteral("genehmigt");
    case 2:
        return QStringLiteral("zurückgewiesen");
    case 3:
        return QStringLiteral("Rückfrage");
    case 4:
        return QStringLiteral("zurückgezogen");
    case 5:
        return QStringLiteral("geprüft");
    default:
        return QStringLiteral("Status %1").arg(state);
    }
}

QCoro::Task<CheckOutcome> VacationChecks::_account()
{
    // Without a selected employee there is no user_nr to ask about, so the check is skipped rather
    // than failed.
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    // The account checked is the one for the year of the context's today.
    const int year = _context.today().year();
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), _context.employee()->userNr());
    params.insert(QStringLiteral("year"), year);
    const QJsonValue answer = co_await _context.services().client.rpc(
        QStringLiteral("WTVacationAccountCheckExists"), params);
    // Any answer that ServerValues does not take as true, an unexpected form included, leads to
    // the warning below.
    if (ServerValues::isTrue(answer)) {
        // The remaining vacation is appended only when a status is loaded and gives a non-empty
        // text.
        const QString left = _context.status() ? _context.status()->vacationLeftText() : QString();
        co_return CheckOutcome::ok(
            left.isEmpty() ? QStringLiteral("vorhanden") : QStringLiteral("vorhanden — ") + left);
    }
    co_return CheckOutcome::warn(QStringLiteral("für %1 kein Urlaubskonto").arg(year),
        QStringLiteral("Im Quavel unter Urlaubskonten für dieses Jahr anlegen, sonst zeigt das "
                       "Terminal keinen Resturlaub."));
}

QCoro::Task<CheckOutcome> VacationChecks::_requests()
{
    const QJsonValue answer = co_await _context.services().client.get(
        QStringLiteral("/api/vacationrequests"), requestsQuery());
    // Any non-array reply, an object or null included, fails the check.
    if (!answer.isArray()) {
        co_return CheckOutcome::failed(QStringLiteral("Die Ressource liefert keine Liste."),
            QStringLiteral("Antwortformat des Servers prüfen."));
    }
    const QJsonArray requests = answer.toArray();
    // An empty list passes, because a missing right leaves the list empty instead of failing.
    if (requests.isEmpty())
        co_return CheckOutcome::ok(QStringLiteral("keine Anträge vorhanden"));
    // `order` keeps the codes in the order they first appear, since the QMap alone would list them
    // sorted.
    QList<int> order;
    QMap<int, int> counts;
    for (const QJsonValue &request : requests) {
        const QJsonValue state = request.toObject().value(QLatin1String("approvementstate"));
        // A missing or non-numeric state falls back to 0.5, which is not whole. Such requests and
        // fractional codes are left out of the breakdown but still counted in the total.
        const double number = state.toDouble(0.5);
        if (!state.isDouble() || number != std::floor(number))
            continue;
        // For example, states 1, 0, 1 give "3 Anträge — genehmigt: 2, angefragt: 1".
        const int code = int(number);
        if (!counts.contains(code))
            order.append(code);
        ++counts[code];
    }
    QStringList states;
    for (const int code : order)
        states.append(QStringLiteral("%1: %2").arg(stateName(code)).arg(counts.value(code)));
    co_return CheckOutcome::ok(
        QStringLiteral("%1 Anträge — %2")
            .arg(QString::number(requests.size()), states.join(QStringLiteral(", "))));
}

QCoro::Task<CheckOutcome> VacationChecks::_calculation()
{
    if (!_context.employee())
        co_return CheckOutcome::skipped(SelfTestContext::noEmployee);
    const QDate today = _context.today();
    // The period is the first day of the month after today and the six days after it, one week in
    // total.
    const QDate begin = QDate(today.year(), today.month(), 1).addMonths(1);
    const QDate end = begin.addDays(6);
    const QString userNr = _context.employee()->userNr();
    // The two figures do not depend on each other; both are asked for at once.
    QCoro::Task<SettledRead<QJsonValue>> neededRead = settle(_context.services().client.rpc(
        QStringLiteral("WTVacationrequestCalcDaysneededText"), periodParams(userNr, begin, end)));
    QCoro::Task<SettledRead<QJsonValue>> leftRead = settle(_context.services().client.rpc(
        QStringLiteral("WTVacationrequestCalcDaysleftText"), periodParams(userNr, begin, end)));
    const SettledRead<QJsonValue> needed = co_await std::move(neededRead);
    const SettledRead<QJsonValue> left = co_await std::move(leftRead);
    // value() rethrows a read's error, so a failed calculation makes the check throw instead of
    // passing.
    co_return CheckOutcome::ok(
        QStringLiteral("eine Woche kostet %1, danach bleiben %2")
            .arg(textOrUnknown(needed.value()), textOrUnknown(left.value())));
}
