#include "ui/session/employee_actions.h"

#include "api/qv_exception.h"
#include "format/display_formats.h"
#include "services/corrections.h"
#include "services/day_notices.h"
#include "services/employee_photo_service.h"
#include "services/terminal_services.h"
#include "services/time_account.h"
#include "services/workplace_service.h"
#include "ui/session/terminal_session.h"
#include "ui/terminal_feedback.h"
#include "util/detached_task.h"

#include <QPointer>

#include <cmath>

EmployeeActions::EmployeeActions(
    TerminalServices &services, TerminalSession &session, QObject *parent)
    : QObject(parent)
    , _services(services)
    , _session(session)
{ }

void EmployeeActions::loadWorkplaces()
{
    DetachedTask::run(_loadWorkplaces());
}

void EmployeeActions::employeeShown(const Employee &employee, const UserStatus &status)
{
    DetachedTask::run(_loadOpenPairs(employee));
    DetachedTask::run(_loadActiveWorkplace(status));
    DetachedTask::run(_loadTodayNote(employee));
    DetachedTask::run(_loadPhoto(employee));
}

void EmployeeActions::punchBooked(
    PunchAction action, const Employee &employee, const std::optional<UserStatus> &after)
{
    if (action == PunchAction::leave) {
        DetachedTask::run(_showDayBalance(employee));
    }
    // The workplace read at the identification belonged to the stamp that ran then.
    if (after) {
        DetachedTask::run(_loadActiveWorkplace(*after));
    }
}

void EmployeeActions::changeWorkplace(const Workplace &workplace)
{
    DetachedTask::run(_changeWorkplace(workplace));
}

QString EmployeeActions::dayBalanceText(double actualHours, double overtimeHours)
{
    const QString actual = formatHours(actualHours);
    if (overtimeHours == 0) {
        return QStringLiteral("Heute genau die Sollzeit erreicht: %1 Std.").arg(actual);
    }
    if (overtimeHours > 0) {
        return QStringLiteral("Heute %1 Std. gearbeitet — %2 Std. über der Sollzeit.")
            .arg(actual, formatHours(overtimeHours));
    }
    return QStringLiteral("Heute %1 Std. gearbeitet — %2 Std. unter der Sollzeit.")
        .arg(actual, formatHours(std::abs(overtimeHours)));
}

bool EmployeeActions::_isShown(const Employee &employee) const
{
    return _session.employee() && _session.employee()->userNr() == employee.userNr();
}

QCoro::Task<void> EmployeeActions::_loadWorkplaces()
{
    QPointer<EmployeeActions> self(this);
    try {
        QList<Workplace> workplaces = co_await _services.workplaces().loadWorkplaces();
        if (self) {
            _session.setWorkplaces(std::move(workplaces));
        }
    } catch (const QvException &) {
        // Without the list the workplace features stay hidden; the next start asks again.
    }
}

QCoro::Task<void> EmployeeActions::_loadOpenPairs(Employee employee)
{
    QPointer<EmployeeActions> self(this);
    try {
        QList<WorktimestampPair> pairs
            = co_await _services.corrections().forgottenPunchOuts(employee.userNr());
        if (!self || !_isShown(employee)) {
            co_return;
        }
        if (!pairs.isEmpty()) {
            _services.log().write(LogCategory::identify,
                QStringLiteral("%1 Tag(e) ohne Ausstempeln vorgefunden").arg(pairs.size()),
                employee.logLabel());
        }
        _session.setOpenPairs(std::move(pairs));
    } catch (const QvException &error) {
        if (self) {
            _services.log().write(LogCategory::error,
                QStringLiteral("Offene Stempelungen nicht abrufbar: %1").arg(error.message()),
                employee.logLabel());
        }
    }
}

QCoro::Task<void> EmployeeActions::_loadActiveWorkplace(UserStatus status)
{
    if (_session.workplaces().isEmpty() || !status.hasOpenStamp()) {
        _session.setActiveWorkplaceNr({});
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    try {
        QString workplaceNr = co_await _services.workplaces().activeWorkplaceNr(status);
        // Only for the stamp it was asked for: a booking meanwhile started another one.
        const auto &current = _session.status();
        if (self && current && current->userNr() == status.userNr()
            && current->activeWorktimestampNr() == status.activeWorktimestampNr()) {
            _session.setActiveWorkplaceNr(std::move(workplaceNr));
        }
    } catch (const QvException &) {
        // The pill then shows no workplace; nothing to tell the employee.
    }
}

QCoro::Task<void> EmployeeActions::_loadTodayNote(Employee employee)
{
    QPointer<EmployeeActions> self(this);
    try {
        const DayNotice notice = co_await _services.dayNotices().dayNotice(
            employee.userNr(), _services.clock().now().date());
        const std::optional<QString> text = notice.forToday();
        if (!self || !_isShown(employee) || !text) {
            co_return;
        }
        _services.log().write(LogCategory::identify, *text, employee.logLabel());
        _session.setTodayNote(text);
    } catch (const QvException &) {
        // A notice that cannot be read is no reason to disturb the booking.
    }
}

QCoro::Task<void> EmployeeActions::_loadPhoto(Employee employee)
{
    if (!_services.settings().showPhoto()) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    try {
        const std::optional<QByteArray> bytes
            = co_await _services.photos().employeePhoto(employee.userNr());
        if (self && bytes && _isShown(employee)) {
            _session.setPhotoBytes(*bytes);
        }
    } catch (const QvException &) {
        // The local photo or the initials stay.
    }
}

QCoro::Task<void> EmployeeActions::_showDayBalance(Employee employee)
{
    QPointer<EmployeeActions> self(this);
    const QDate today = _services.clock().now().date();
    try {
        const TimeAccount::Totals totals = co_await _services.timeAccount().dailyTotals(
            employee.userNr(), today, today.addDays(1));
        const auto total = totals.constFind(today);
        if (!self || total == totals.cend()) {
            co_return;
        }
        _session.showDayBalance(dayBalanceText(total->actualHours(), total->overtimeHours()));
    } catch (const QvException &error) {
        if (self) {
            _services.log().write(LogCategory::error,
                QStringLiteral("Tagessaldo nach dem Ausstempeln nicht abrufbar: %1")
                    .arg(error.message()),
                employee.logLabel());
        }
    }
}

QCoro::Task<void> EmployeeActions::_changeWorkplace(Workplace workplace)
{
    const auto &employee = _session.employee();
    const auto &status = _session.status();
    if (!employee || !status || status->activeWorktimestampNr().isEmpty()) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    _session.setSwitchingWorkplace(true);
    // The change waits in a member: GCC 12 destroys the parameters of a guarded coroutine
    // twice, so it takes none.
    _runningChange = WorkplaceChange{ *employee, status->activeWorktimestampNr(), workplace };
    const TerminalSession::GuardedAction change = [this] { return _workplaceChangeAction(); };
    co_await _session.guard(change);
    if (self) {
        _session.setSwitchingWorkplace(false);
        _session.armSessionTimeout();
    }
}

QCoro::Task<void> EmployeeActions::_workplaceChangeAction()
{
    const WorkplaceChange change = *_runningChange;
    QPointer<EmployeeActions> self(this);
    co_await _services.workplaces().setWorkplace(change.stampNr, change.workplace.workplaceNr());
    UserStatus status = co_await _services.punch().loadStatus(change.employee.userNr());
    if (!self) {
        co_return;
    }
    const QString name = change.workplace.workplaceName();
    _services.log().write(LogCategory::punch,
        QStringLiteral("Arbeitsplatz gewechselt auf %1").arg(name), change.employee.logLabel());
    _session.setStatus(std::move(status));
    _session.setActiveWorkplaceNr(change.workplace.workplaceNr());
    _session.setFeedback(
        TerminalFeedback(FeedbackKind::success, QStringLiteral("Arbeitsplatz: %1").arg(name)));
}
