/*
 * Drives a week panel from the time account through coroutines. show builds the panel and a
 * presenter as its QObject child inside the panel frame; the presenter shows the given week at
 * once, then loads the days' details in the background. Each step bumps _generation and each load
 * compares it again when it ends, so an answer for a week no longer shown is dropped. _stepping
 * and _recalculating block each other and turn the arrows off through _updateNavigation.
 */
#include "ui/panels/week_panel_presenter.h"

#include "api/qv_exception.h"
#include "services/account_days.h"
#include "services/corrections.h"
#include "services/day_lookup_plan.h"
#include "services/loading_monitor.h"
#include "services/terminal_log.h"
#include "services/terminal_services.h"
#include "services/time_account.h"
#include "ui/panels/week_panel.h"
#include "ui/widgets/terminal_panel_frame.h"
#include "util/detached_task.h"

#include <exception>

namespace {

/// Pairs and totals of the week of `day`; both requests are under way before the first
/// answer is awaited. Both are awaited even when the first fails, so that no request is
/// left running for nobody; the first failure is passed on.
QCoro::Task<WeekContent> loadWeek(TimeAccount &account, QString userNr, QDate day)
{
    QCoro::Task<QList<WorktimestampPair>> pairs = account.weekPairs(userNr, day);
    QCoro::Task<TimeAccount::Totals> totals = account.weekTotals(userNr, day);
    WeekContent week;
    week.monday = AccountDays::startOfWeek(day);
    std::exception_ptr failure;
    try {
        week.pairs = co_await std::move(pairs);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        week.totals = co_await std::move(totals);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return week;
}

} // namespace

QCoro::Task<WeekContent> WeekPanelPresenter::loadCurrent(
    TerminalServices &services, Employee employee, QDateTime now)
{
    co_return co_await loadWeek(services.timeAccount(), employee.userNr(), now.date());
}

QCoro::Task<void> WeekPanelPresenter::show(QWidget *dialogParent, TerminalServices &services,
    Employee employee, QDateTime now, WeekContent week, QMap<QString, QString> workplaceNames,
    int earlierWeeks)
{
    co_await TerminalPanelFrame::show(dialogParent, false, title(), [&](QWidget *parent) {
        auto *panel = new WeekPanel(now.date(), std::move(workplaceNames), parent);
        // Parented to the panel, the presenter is destroyed together with it.
        new WeekPanelPresenter(panel, services, employee, now, week, earlierWeeks);
        return panel;
    });
}

WeekPanelPresenter::WeekPanelPresenter(WeekPanel *panel, TerminalServices &services,
    Employee employee, QDateTime now, WeekContent week, int earlierWeeks)
    : QObject(panel)
    , _panel(panel)
    , _services(services)
    , _employee(std::move(employee))
    , _latest(AccountDays::startOfWeek(now.date()))
    , _earliest(_latest.addDays(-7 * qMax(0, earlierWeeks)))
    , _monday(week.monday)
{
    // The first detail load runs under generation 0, the value before any step.
    const DayLookupPlan plan = _showWeek(std::move(week));
    _updateNavigation();
    connect(panel, &WeekPanel::stepRequested, this, &WeekPanelPresenter::_step);
    connect(panel, &WeekPanel::recalculateRequested, this,
        [this] { DetachedTask::run(_recalculate()); });
    DetachedTask::run(_loadDetails(_generation, plan));
    panel->revealToday();
}

void WeekPanelPresenter::_step(int weeks)
{
    const QDate target = _monday.addDays(7 * weeks);
    // Targets outside earliest to latest are ignored, and so is a step of 0 weeks.
    if (target < _earliest || target > _latest || target == _monday)
        return;
    // A new generation makes every load still running for an earlier week ignore its answer when
    // it arrives.
    ++_generation;
    _monday = target;
    _stepping = true;
    _panel->setWeek(target);
    _panel->setError(QString());
    // Hidden here because the detail load of the old week can no longer clear it.
    _panel->setDetailsLoading(false);
    _panel->setStepping(true);
    _updateNavigation();
    DetachedTask::run(_stepTo(target, _generation));
}

QCoro::Task<void> WeekPanelPresenter::_stepTo(QDate monday, int generation)
{
    QPointer<WeekPanelPresenter> self(this);
    LoadingMonitor &loading = _services.loading();
    // Paired with end below, which is reached on both the success path and the QvException path.
    loading.begin();
    try {
        WeekContent week = co_await loadWeek(_services.timeAccount(), _employee.userNr(), monday);
        // While loading, the presenter may have been destroyed with the panel, or a later step may
        // have replaced this one. In either case nothing is shown, and _stepping is left to the
        // newer step.
        if (self && self->_generation == generation) {
            _stepping = false;
            const DayLookupPlan plan = _showWeek(std::move(week));
            _panel->setStepping(false);
            _updateNavigation();
            DetachedTask::run(_loadDetails(generation, plan));
            _panel->revealToday();
        }
    } catch (const QvException &failure) {
        if (self && self->_generation == generation) {
            _stepping = false;
            _panel->setStepping(false);
            // The table built before brings itself back into view, with the server's message under
            // it.
            _panel->setError(failure.message());
            _updateNavigation();
        }
    }
    loading.end();
}

DayLookupPlan WeekPanelPresenter::_showWeek(WeekContent week)
{
    // The table is built once with what is already known of the days: the free weekend days
    // and the holidays the cache holds.
    const DayLookupPlan plan = DayLookupPlan::of(week.monday, week.monday.addDays(7), week.totals);
    week.details = plan.withWeekends(
        _services.timeAccount().cachedHolidays(_employee.userNr(), plan.holidayCheckDays()));
    _panel->setContent(week);
    // The hint stays until _loadDetails for this generation ends, whether it succeeds or fails.
    _panel->setDetailsLoading(true);
    return plan;
}

QCoro::Task<void> WeekPanelPresenter::_loadDetails(int generation, DayLookupPlan plan)
{
    QPointer<WeekPanelPresenter> self(this);
    // Everything needed after the await is copied out first, because the presenter may be gone
    // when the answer comes.
    TimeAccount &account = _services.timeAccount();
    LoadingMonitor &loading = _services.loading();
    const TerminalLog &log = _services.log();
    const QString userNr = _employee.userNr();
    const QString subject = _employee.logLabel();
    const QDate from = _panel->content().monday;

    loading.begin();
    try {
        const QMap<QDate, DayDetail> details = co_await account.dayDetails(
            userNr, from, from.addDays(7), plan.holidayCheckDays(), plan.missingWeekdays());
        if (self && self->_generation == generation) {
            _panel->setDetails(plan.withWeekends(details));
            _panel->setDetailsLoading(false);
        }
    } catch (const QvException &failure) {
        // The failure is logged even for a stale generation; the week keeps the weekend and cached
        // details it was built with.
        log.write(LogCategory::error,
            QStringLiteral("Feiertage und Abwesenheiten nicht abrufbar: %1").arg(failure.message()),
            subject);
        if (self && self->_generation == generation)
            _panel->setDetailsLoading(false);
    }
    loading.end();
}

QCoro::Task<void> WeekPanelPresenter::_recalculate()
{
    // A second tap while busy, or a tap during a step, does nothing.
    if (_recalculating || _stepping)
        co_return;
    QPointer<WeekPanelPresenter> self(this);
    Corrections &corrections = _services.corrections();
    TimeAccount &account = _services.timeAccount();
    const TerminalLog &log = _services.log();
    const QString userNr = _employee.userNr();
    const QString subject = _employee.logLabel();
    // Week and generation are captured, so a step made during the recalculation cannot redirect
    // it.
    const QDate monday = _monday;
    const int generation = _generation;
    _recalculating = true;
    _panel->setError(QString());
    _panel->setRecalculating(true);
    _updateNavigation();
    try {
        // Days are recalculated one after another, Monday to Sunday. The first failure ends the
        // loop and skips the remaining days.
        for (int offset = 0; offset < 7; ++offset)
            co_await corrections.recalculateDay(userNr, monday.addDays(offset));
        // Fresh totals are fetched only after all seven days are done, since the recalculation
        // changes them.
        const TimeAccount::Totals totals = co_await account.weekTotals(userNr, monday);
        log.write(LogCategory::punch,
            QStringLiteral("Tagessummen der Woche ab %1.%2. neu berechnet")
                .arg(monday.day())
                .arg(monday.month()),
            subject);
        if (!self)
            co_return;
        _recalculating = false;
        // Only the totals are replaced; the pairs and details already shown are kept, and
        // setContent rebuilds the table.
        if (_generation == generation) {
            WeekContent week = _panel->content();
            week.totals = totals;
            _panel->setContent(week);
        }
        _panel->setRecalculating(false);
        _updateNavigation();
    } catch (const QvException &failure) {
        log.write(LogCategory::error,
            QStringLiteral("Neuberechnung der Woche fehlgeschlagen: %1").arg(failure.message()),
            subject);
        if (self) {
            _recalculating = false;
            _panel->setRecalculating(false);
            _panel->setError(failure.message());
            _updateNavigation();
        }
    }
}

void WeekPanelPresenter::_updateNavigation()
{
    // Both arrows are off while a step or a recalculation runs. Otherwise each arrow follows the
    // bounds: at _latest only back is enabled, and at _earliest only forward.
    const bool idle = !_stepping && !_recalculating;
    _panel->setNavigation(idle && _monday > _earliest, idle && _monday < _latest);
}
