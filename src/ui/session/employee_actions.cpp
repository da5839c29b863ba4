/*
 * Carries out what an identified employee can do on the terminal beyond a plain booking, each as a
 * detached coroutine started from a public slot. These cover the loads made when an employee is
 * shown, the day balance after leaving, workplace changes, corrections of forgotten punch-outs,
 * past entries, and the presence, week, month and account panels. Server work that must block the
 * screen runs through the session's guard. Its input waits in a member that the guarded action
 * copies, and a loaded panel's data is written back into _panelLoad. Each coroutine holds a
 * QPointer to itself, and most results for one employee are applied only while _isShown still
 * holds.
 */
#include "ui/session/employee_actions.h"

#include "api/qv_exception.h"
#include "format/display_formats.h"
#include "services/corrections.h"
#include "services/day_notices.h"
#include "services/employee_photo_service.h"
#include "services/entry_check.h"
#include "services/loading_monitor.h"
#include "services/punch_service.h"
#include "services/terminal_services.h"
#include "services/time_account.h"
#include "services/workplace_service.h"
#include "ui/panels/month_panel_presenter.h"
#include "ui/panels/open_punch_dialog.h"
#include "ui/panels/past_entry_dialog.h"
#include "ui/panels/past_entry_lookups.h"
#include "ui/panels/presence_board_dialog.h"
#include "ui/panels/week_panel_presenter.h"
#include "ui/panels/workplace_picker.h"
#include "ui/session/terminal_session.h"
#include "ui/terminal_feedback.h"
#include "util/detached_task.h"

#include <QPointer>

#include <cmath>

EmployeeActions::EmployeeActions(
    TerminalServices &services, TerminalSession &session, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , _services(services)
    , _session(session)
    , _dialogParent(dialogParent)
{ }

void EmployeeActions::loadWorkplaces()
{
    DetachedTask::run(_loadWorkplaces());
}

void EmployeeActions::employeeShown(const Employee &employee, const UserStatus &status)
{
    // Each load is detached on its own, so the four run side by side and none waits for another.
    DetachedTask::run(_loadOpenPairs(employee));
    DetachedTask::run(_loadActiveWorkplace(status));
    DetachedTask::run(_loadTodayNote(employee));
    DetachedTask::run(_loadPhoto(employee));
}

void EmployeeActions::punchBooked(
    PunchAction action, const Employee &employee, const std::optional<UserStatus> &after)
{
    // Only a leave booking is followed by the day balance.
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

void EmployeeActions::pickWorkplace()
{
    DetachedTask::run(_pickWorkplace());
}

void EmployeeActions::correctOpenPair(const WorktimestampPair &pair)
{
    DetachedTask::run(_correctOpenPair(pair));
}

void EmployeeActions::addPastEntry()
{
    DetachedTask::run(_addPastEntry());
}

void EmployeeActions::showPresenceBoard()
{
    DetachedTask::run(_showPresenceBoard());
}

void EmployeeActions::showWeek()
{
    DetachedTask::run(_showWeek());
}

void EmployeeActions::showMonth()
{
    DetachedTask::run(_showMonth());
}

void EmployeeActions::showAccount()
{
    DetachedTask::run(_showAccount());
}

QString EmployeeActions::dayBalanceText(double actualHours, double overtimeHours)
{
    const QString actual = formatHours(actualHours);
    // The comparison is exact: zero gives the text for reaching the target, a positive value the
    // text for being over, and a negative one the text for being under, with its amount made
    // positive by abs, so -0.75 is shown as 0.75 under.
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
    // True only while the session shows an employee with the same user number; callers use it to
    // drop results for someone who has since left.
    return _session.employee() && _session.employee()->userNr() == employee.userNr();
}

QCoro::Task<void> EmployeeActions::_loadWorkplaces()
{
    QPointer<EmployeeActions> self(this);
    try {
        QList<Workplace> workplaces = co_await _services.workplaces().loadWorkplaces();
        if (self) {
            // The workplace list belongs to no employee, so only the survival of this object is
            // checked.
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
        // Pairs that arrive after this object is gone, or after the session has moved on to
        // someone else, are dropped without a log line.
        if (!self || !_isShown(employee)) {
            co_return;
        }
        if (!pairs.isEmpty()) {
            _services.log().write(LogCategory::identify,
                QStringLiteral("%1 Tag(e) ohne Ausstempeln vorgefunden").arg(pairs.size()),
                employee.logLabel());
        }
        // The list is set even when it is empty, so an earlier employee's list is replaced.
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
    // Without a workplace list or an open stamp there is no active workplace, and the session's
    // value is cleared rather than left over from an earlier stamp.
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
        // Only a notice that applies to today yields text; without it nothing is logged or shown.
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
    // With photos disabled in the settings, no request is made.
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
        // The range runs from today to tomorrow, and only the total keyed by today is used; when
        // that total is missing, nothing is shown.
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
    // A change needs a shown employee with a non-empty active stamp number; otherwise the call
    // returns before any state changes.
    if (!employee || !status || status->activeWorktimestampNr().isEmpty()) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    // The switching flag is raised before the guard and lowered after it, but only while this
    // object still exists.
    _session.setSwitchingWorkplace(true);
    // The change waits in a member: GCC 12 destroys the parameters of a guarded coroutine
    // twice, so it takes none.
    _runningChange = WorkplaceChange{ *employee, status->activeWorktimestampNr(), workplace };
    // The guard gets a lambda that starts _workplaceChangeAction, which reads the change from
    // _runningChange.
    const TerminalSession::GuardedAction change = [this] { return _workplaceChangeAction(); };
    co_await _session.guard(change);
    if (self) {
        _session.setSwitchingWorkplace(false);
        _session.armSessionTimeout();
    }
}

QCoro::Task<void> EmployeeActions::_workplaceChangeAction()
{
    // The change is copied out of the member at once, so a later change that overwrites
    // _runningChange cannot alter this run.
    const WorkplaceChange change = *_runningChange;
    QPointer<EmployeeActions> self(this);
    // The stamp is moved first and the status reloaded after it; an exception from either reaches
    // the guard and skips the log, the status and the feedback.
    co_await _services.workplaces().setWorkplace(change.stampNr, change.workplace.workplaceNr());
    UserStatus status = co_await _services.punch().loadStatus(change.employee.userNr());
    if (!self) {
        co_return;
    }
    const QString name = change.workplace.workplaceName();
    _services.log().write(LogCategory::punch,
        QStringLiteral("Arbeitsplatz gewechselt auf %1").arg(name), change.employee.logLabel());
    _session.setStatus(std::move(status));
    // The active workplace is taken from the choice itself rather than loaded again.
    _session.setActiveWorkplaceNr(change.workplace.workplaceNr());
    _session.setFeedback(
        TerminalFeedback(FeedbackKind::success, QStringLiteral("Arbeitsplatz: %1").arg(name)));
}

QCoro::Task<void> EmployeeActions::_pickWorkplace()
{
    // Without a shown employee or a parent for the dialog, nothing opens.
    if (!_session.employee() || !_dialogParent) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    _session.stopReset();
    const std::optional<Workplace> chosen = co_await WorkplacePicker::ask(
        _dialogParent, _session.activeWorkplaceNr(), _session.workplaces());
    if (!self) {
        co_return;
    }
    // A chosen workplace goes through changeWorkplace, whose coroutine re-arms the timeout after
    // its guard; a dismissal re-arms it here.
    if (chosen) {
        changeWorkplace(*chosen);
    } else {
        _session.armSessionTimeout();
    }
}

QCoro::Task<void> EmployeeActions::_correctOpenPair(WorktimestampPair pair)
{
    // The employee is copied before the dialog opens, so that it can be compared with whoever is
    // shown once the dialog closes.
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    _session.stopReset();
    const std::optional<QDateTime> time = co_await OpenPunchDialog::ask(_dialogParent, pair);
    if (!self) {
        co_return;
    }
    // The correction is booked only when a time was entered and the same employee is still shown;
    // in every case the timeout is re-armed at the end.
    if (time && _isShown(*employee)) {
        _session.setCorrectingPair(true);
        _runningFinalize = Finalize{ *employee, pair, *time };
        const TerminalSession::GuardedAction finalize = [this] { return _finalizeAction(); };
        co_await _session.guard(finalize);
        if (!self) {
            co_return;
        }
        _session.setCorrectingPair(false);
    }
    _session.armSessionTimeout();
}

QCoro::Task<void> EmployeeActions::_finalizeAction()
{
    const Finalize finalize = *_runningFinalize;
    const QString userNr = finalize.employee.userNr();
    QPointer<EmployeeActions> self(this);
    co_await _services.corrections().finalizeOpenPair(userNr, finalize.pair, finalize.time);
    if (!self) {
        co_return;
    }
    _services.log().write(LogCategory::punch,
        QStringLiteral("Ausstempeln nachgetragen: %1").arg(PunchService::stampTime(finalize.time)),
        finalize.employee.logLabel());
    // The status is loaded again after the correction so that the screen reflects the finished
    // pair.
    UserStatus status = co_await _services.punch().loadStatus(userNr);
    if (!self || !_isShown(finalize.employee)) {
        co_return;
    }
    _session.setStatus(std::move(status));
    // The corrected pair leaves the session's list of open pairs by its pair number.
    _session.removeOpenPair(finalize.pair.pairNr());
    _session.setFeedback(
        TerminalFeedback(FeedbackKind::success, QStringLiteral("Die Zeit wurde nachgetragen.")));
}

QCoro::Task<void> EmployeeActions::_addPastEntry()
{
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    _session.stopReset();
    const std::optional<PastEntry> entry = co_await PastEntryDialog::ask(_dialogParent,
        employee->name(),
        PastEntryLookups::of(_services.corrections(), _services.dayNotices(), employee->userNr()),
        _services.clock());
    if (!self) {
        co_return;
    }
    if (entry && _isShown(*employee)) {
        // The correction button shows as pending while the guarded booking runs and is cleared
        // after it.
        _session.setPendingButton(TerminalButton::correction);
        _runningPastEntry = PastEntryBooking{ *employee, *entry };
        const TerminalSession::GuardedAction book = [this] { return _pastEntryAction(); };
        co_await _session.guard(book);
        if (!self) {
            co_return;
        }
        _session.setPendingButton(std::nullopt);
    }
    _session.armSessionTimeout();
}

QCoro::Task<void> EmployeeActions::_pastEntryAction()
{
    const PastEntryBooking booking = *_runningPastEntry;
    const PastEntry &entry = booking.entry;
    const QString userNr = booking.employee.userNr();
    QPointer<EmployeeActions> self(this);
    co_await _services.corrections().addPastEntry(userNr, entry);
    if (!self) {
        co_return;
    }
    const QDate &day = entry.day;
    _services.log().write(LogCategory::punch,
        QStringLiteral("Arbeitszeit nachgetragen: %1.%2.%3 %4 – %5")
            .arg(day.day())
            .arg(day.month())
            .arg(day.year())
            .arg(EntryCheck::formatTimeOfDay(entry.start), EntryCheck::formatTimeOfDay(entry.end)),
        booking.employee.logLabel());
    UserStatus status = co_await _services.punch().loadStatus(userNr);
    if (!self || !_isShown(booking.employee)) {
        co_return;
    }
    // Net time is the span minus the break when both break ends are set: 08:00 to 16:30 with a
    // 12:00 to 12:30 break gives 8 h; a break with only one end is ignored.
    std::chrono::minutes net = entry.end - entry.start;
    if (entry.breakStart && entry.breakEnd) {
        net -= *entry.breakEnd - *entry.breakStart;
    }
    _session.setStatus(std::move(status));
    // Day and month are plain numbers without padding, so 3 July reads as "am 3.7.".
    _session.setFeedback(TerminalFeedback(FeedbackKind::success,
        QStringLiteral("Nachtrag gebucht: %1 am %2.%3.")
            .arg(EntryCheck::formatSpan(net))
            .arg(day.day())
            .arg(day.month())));
}

QCoro::Task<void> EmployeeActions::_showPresenceBoard()
{
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    _services.log().write(
        LogCategory::identify, QStringLiteral("Anwesenheitstafel geöffnet"), employee->logLabel());
    // The timeout is re-armed before the board opens; unlike the week and account panels, no
    // guarded load comes first.
    _session.armSessionTimeout();
    QPointer<EmployeeActions> self(this);
    _panelOpened();
    co_await PresenceBoardDialog::show(_dialogParent, _services.employees(), _services.loading());
    if (self) {
        _panelClosed();
    }
}

// Counted as open until it is closed, so that the session's end closes it; its closing
// counts as a touch.
void EmployeeActions::_panelOpened()
{
    _session.panelOpened();
}

void EmployeeActions::_panelClosed()
{
    _session.panelClosed();
}

// Runs a guarded load with the given button pending, then takes the request out of _panelLoad. It
// returns none when this object is gone, the request is missing or its employee is no longer
// shown. A failed load leaves week or account empty, which the callers check.
QCoro::Task<std::optional<EmployeeActions::PanelLoad>> EmployeeActions::_loadForPanel(
    TerminalButton button, TerminalSession::GuardedAction load)
{
    QPointer<EmployeeActions> self(this);
    _session.setPendingButton(button);
    co_await _session.guard(load);
    if (!self) {
        co_return std::nullopt;
    }
    // No button waits while the panel is open: the session may end over it.
    _session.setPendingButton(std::nullopt);
    // Moving from an optional leaves it engaged, so the explicit reset is what empties the member
    // for the next request.
    std::optional<PanelLoad> loaded = std::move(_panelLoad);
    _panelLoad.reset();
    if (!loaded || !_isShown(loaded->employee)) {
        co_return std::nullopt;
    }
    _session.armSessionTimeout();
    co_return loaded;
}

QCoro::Task<void> EmployeeActions::_showWeek()
{
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    // The request carries the employee and the current time; week and account start empty, and
    // only the guarded load fills one of them.
    _panelLoad = PanelLoad{ *employee, _services.clock().now(), std::nullopt, std::nullopt };
    const TerminalSession::GuardedAction load = [this] { return _loadWeekAction(); };
    const std::optional<PanelLoad> loaded = co_await _loadForPanel(TerminalButton::week, load);
    if (!self || !loaded || !loaded->week) {
        co_return;
    }
    // Workplace numbers are mapped to names for the week panel's entries.
    QMap<QString, QString> names;
    for (const Workplace &workplace : _session.workplaces()) {
        names.insert(workplace.workplaceNr(), workplace.workplaceName());
    }
    _panelOpened();
    co_await WeekPanelPresenter::show(
        _dialogParent, _services, loaded->employee, loaded->now, *loaded->week, names);
    if (self) {
        _panelClosed();
    }
}

QCoro::Task<void> EmployeeActions::_loadWeekAction()
{
    const PanelLoad request = *_panelLoad;
    QPointer<EmployeeActions> self(this);
    WeekContent week
        = co_await WeekPanelPresenter::loadCurrent(_services, request.employee, request.now);
    // The week is stored only while the request still exists; _loadForPanel takes it from there.
    if (self && _panelLoad) {
        _panelLoad->week = std::move(week);
    }
}

QCoro::Task<void> EmployeeActions::_showMonth()
{
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    _services.log().write(
        LogCategory::identify, QStringLiteral("Monatsübersicht geöffnet"), employee->logLabel());
    // Like the presence board, the month panel opens without a guarded load beforehand and
    // receives the services and the current time.
    _session.armSessionTimeout();
    QPointer<EmployeeActions> self(this);
    _panelOpened();
    co_await MonthPanelPresenter::show(
        _dialogParent, _services, *employee, _services.clock().now());
    if (self) {
        _panelClosed();
    }
}

QCoro::Task<void> EmployeeActions::_showAccount()
{
    const std::optional<Employee> employee = _session.employee();
    if (!employee || !_dialogParent) {
        co_return;
    }
    QPointer<EmployeeActions> self(this);
    _panelLoad = PanelLoad{ *employee, _services.clock().now(), std::nullopt, std::nullopt };
    const TerminalSession::GuardedAction load = [this] { return _loadAccountAction(); };
    const std::optional<PanelLoad> loaded = co_await _loadForPanel(TerminalButton::account, load);
    if (!self || !loaded || !loaded->account) {
        co_return;
    }
    // The account facts carry a status, which replaces the session's status before the panel
    // opens.
    _session.setStatus(loaded->account->status);
    _panelOpened();
    co_await AccountPanelPresenter::show(
        _dialogParent, *loaded->account, _session.activeWorkplaceName());
    if (self) {
        _panelClosed();
    }
}

QCoro::Task<void> EmployeeActions::_loadAccountAction()
{
    const PanelLoad request = *_panelLoad;
    QPointer<EmployeeActions> self(this);
    AccountFacts facts = co_await AccountPanelPresenter::load(_services, request.employee);
    // As with the week, the facts are kept only while this object and the request still exist.
    if (self && _panelLoad) {
        _panelLoad->account = std::move(facts);
    }
}
