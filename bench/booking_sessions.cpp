#include "booking_sessions.h"

#include "demo_terminal.h"
#include "sim_process.h"

namespace {

constexpr int kStaffNumber = 4711;

} // namespace

BookingSessions::BookingSessions(SimProcess &sim, DemoTerminal &terminal)
    : _sim(sim)
    , _terminal(terminal)
{ }

std::optional<QString> BookingSessions::runOne()
{
    _terminal.typeAndEnter(QString::number(kStaffNumber));
    if (!_terminal.waitForEmployee(kStaffNumber))
        return QStringLiteral("Personalnummer nicht erkannt");
    const bool present = _terminal.state().status()
        && _terminal.state().status()->presenceState() == PresenceState::present;
    if (!_terminal.tap(present ? "punchLeave" : "punchCome") || !_terminal.waitForFeedback())
        return QStringLiteral("keine Buchung möglich");
    if (_terminal.state().feedback()->kind() != FeedbackKind::success)
        return _terminal.state().feedback()->message();
    if (!_terminal.returnToNumberEntry())
        return QStringLiteral("Die Nummerneingabe kehrt nicht zurück");
    // After "Geht" the employee is gone.
    if (!_advanceClocks(present))
        return QStringLiteral("qvsim bestätigt die Uhrzeit nicht");
    return std::nullopt;
}

bool BookingSessions::_advanceClocks(bool gone)
{
    const QDateTime now = _terminal.clock().now();
    const QDateTime next = gone && now.time().hour() >= 22
        ? QDateTime(now.date().addDays(1), QTime(5, 0), now.timeZone())
        : now.addSecs(65);
    // The stand-in first: it refuses stamps from its future.
    if (!_sim.setClock(next))
        return false;
    _terminal.clock().set(next);
    return true;
}
