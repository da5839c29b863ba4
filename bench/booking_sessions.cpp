/*
 * Drives one identify-and-book session per runOne() call. _nextStaffNumber() picks from the
 * rotation in _turn, the terminal books come or leave by the presence it shows, _present records
 * the outcome, and _setClocks() then moves both clocks, reading the terminal's clock as the
 * current time throughout.
 */
#include "booking_sessions.h"

#include "demo_terminal.h"
#include "punch_test_support.h"
#include "sim_server_process.h"

#include <QJsonArray>

namespace {

constexpr int kEveningHour = 22;

// The staff numbers the stand-in is started with, in the order of its data.
QList<int> demoStaffNumbers()
{
    QString error;
    QList<int> numbers;
    // If the company data cannot be read, the list stays empty and the reason is dropped; runOne()
    // then reports that no employees are named.
    if (const std::optional<QJsonObject> company = PunchTestSupport::demoCompanyJson(&error)) {
        for (const QJsonValue employee : company->value(QLatin1String("employees")).toArray())
            numbers.append(employee.toObject().value(QLatin1String("persnr")).toInt());
    }
    return numbers;
}

} // namespace

BookingSessions::BookingSessions(SimServerProcess &sim, DemoTerminal &terminal)
    : _sim(sim)
    , _terminal(terminal)
    , _staffNumbers(demoStaffNumbers())
{ }

std::optional<QString> BookingSessions::runOne()
{
    if (_staffNumbers.isEmpty())
        return QStringLiteral("Die Firmendaten nennen keine Mitarbeiter");
    const std::optional<int> staffNumber = _nextStaffNumber();
    if (!staffNumber)
        return QStringLiteral("qvsim bestätigt die Uhrzeit nicht");
    _terminal.typeAndEnter(QString::number(*staffNumber));
    if (!_terminal.waitForEmployee(*staffNumber))
        return QStringLiteral("Personalnummer %1 nicht erkannt").arg(*staffNumber);
    // A missing status counts as absent, so the session books come.
    const bool present = _terminal.state().status()
        && _terminal.state().status()->presenceState() == PresenceState::present;
    if (!_terminal.tap(present ? "punchLeave" : "punchCome") || !_terminal.waitForFeedback())
        return QStringLiteral("keine Buchung möglich");
    if (_terminal.state().feedback()->kind() != FeedbackKind::success)
        return _terminal.state().feedback()->message();
    if (!_terminal.returnToNumberEntry())
        return QStringLiteral("Die Nummerneingabe kehrt nicht zurück");
    if (present)
        _present.remove(*staffNumber);
    else
        _present.insert(*staffNumber);
    // 65 s on from the terminal's clock, e.g. 05:00:00 becomes 05:01:05.
    if (!_setClocks(_terminal.clock().now().addSecs(65)))
        return QStringLiteral("qvsim bestätigt die Uhrzeit nicht");
    return std::nullopt;
}

std::optional<int> BookingSessions::_nextStaffNumber()
{
    const QDateTime now = _terminal.clock().now();
    if (now.time().hour() >= kEveningHour) {
        if (_present.isEmpty()) {
            if (!_setClocks(QDateTime(now.date().addDays(1), QTime(5, 0), now.timeZone())))
                return std::nullopt;
        } else {
            // Skips ahead in the rotation to the next person still present; it ends because
            // _present holds only numbers taken from the list. With [1,2,3], _turn 4 and only 3
            // present: 4 % 3 = 1 gives 2, not present, so 5 gives 3, which is returned.
            while (!_present.contains(_staffNumbers[_turn % _staffNumbers.size()]))
                ++_turn;
        }
    }
    return _staffNumbers[_turn++ % _staffNumbers.size()];
}

bool BookingSessions::_setClocks(const QDateTime &next)
{
    // The stand-in first: it refuses stamps from its future.
    if (!_sim.setClock(next))
        return false;
    _terminal.clock().set(next);
    return true;
}
