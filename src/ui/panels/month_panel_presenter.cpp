/*
 * Drives a MonthPanel for one employee: it loads a month's totals and approval, shows them, then
 * fetches the day details and hands them to the panel. It also handles month changes, retries
 * after a failure and the confirmation of a month. A generation counter, raised by each load, lets
 * the answers of an older load be dropped when they arrive late. _loading and _confirming gate
 * navigation and the confirm button through _update, which the state changes of the presenter end
 * with. The presenter is created as a child of the panel and is destroyed with it; QPointer checks
 * after each await cover that case.
 */
#include "ui/panels/month_panel_presenter.h"

#include "api/qv_exception.h"
#include "services/corrections.h"
#include "services/day_lookup_plan.h"
#include "services/loading_monitor.h"
#include "services/terminal_services.h"
#include "services/time_account.h"
#include "ui/widgets/terminal_panel_frame.h"
#include "util/detached_task.h"

#include <exception>

namespace {

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

QCoro::Task<void> MonthPanelPresenter::show(QWidget *dialogParent, TerminalServices &services,
    Employee employee, QDateTime now, int earlierMonths)
{
    const QDate latest = firstOfMonth(now.date());
    // The panel's list bounds run from earlierMonths before the current month up to the current
    // month; a negative count is taken as 0, which leaves only the current month.
    co_await TerminalPanelFrame::show(dialogParent, false, title(), [&](QWidget *parent) {
        auto *panel
            = new MonthPanel(now.date(), latest.addMonths(-qMax(0, earlierMonths)), latest, parent);
        // The presenter is parented to the panel and not kept anywhere else; the panel owns it.
        new MonthPanelPresenter(panel, services, employee, now, earlierMonths);
        return panel;
    });
}

QCoro::Task<MonthContent> MonthPanelPresenter::loadMonth(
    TerminalServices &services, QString userNr, QDate month)
{
    TimeAccount &account = services.timeAccount();
    MonthContent content;
    content.month = firstOfMonth(month);
    // The month's own approval record is asked for at the same time as the totals, so that
    // a month whose totals do not carry it costs one round trip, not two. Both are awaited,
    // so that no request is left running for nobody.
    QCoro::Task<std::pair<TimeAccount::Totals, std::optional<MonthApproval>>> withApproval
        = account.monthWithApproval(userNr, month.year(), month.month());
    QCoro::Task<MonthApproval> record = account.monthApproval(userNr, month.year(), month.month());
    std::exception_ptr recordFailure;
    std::optional<MonthApproval> separate;
    std::exception_ptr totalsFailure;
    try {
        auto [totals, approval] = co_await std::move(withApproval);
        content.totals = std::move(totals);
        content.approval = approval;
    } catch (...) {
        totalsFailure = std::current_exception();
    }
    try {
        separate = co_await std::move(record);
    } catch (...) {
        recordFailure = std::current_exception();
    }
    // A failure of the totals is thrown first; a failure of the separate record is only thrown
    // when the totals brought no approval.
    if (totalsFailure)
        std::rethrow_exception(totalsFailure);
    // The approval that came with the totals wins; only without it the record counts.
    if (!content.approval) {
        if (recordFailure)
            std::rethrow_exception(recordFailure);
        content.approval = separate;
    }
    co_return content;
}

MonthPanelPresenter::MonthPanelPresenter(MonthPanel *panel, TerminalServices &services,
    Employee employee, QDateTime now, int earlierMonths)
    : QObject(panel)
    , _panel(panel)
    , _services(services)
    , _employee(std::move(employee))
    , _latest(firstOfMonth(now.date()))
    , _earliest(_latest.addMonths(-qMax(0, earlierMonths)))
    , _month(_latest)
{
    connect(panel, &MonthPanel::monthRequested, this, &MonthPanelPresenter::_showMonth);
    connect(panel, &MonthPanel::retryRequested, this, &MonthPanelPresenter::_startLoad);
    connect(panel, &MonthPanel::confirmRequested, this, [this] { DetachedTask::run(_confirm()); });
    // The first load starts from the constructor, so the panel is busy as soon as it is shown.
    _startLoad();
}

bool MonthPanelPresenter::canConfirm() const
{
    // Nothing can be confirmed while loading or before an approval is known.
    if (!_panel || _loading || !_panel->content().approval)
        return false;
    const MonthApprovalState state = _panel->content().approval->state();
    // Only months that were not yet submitted or were rejected can be confirmed, and only months
    // before the current one, so the current month never can.
    return (state == MonthApprovalState::notSubmitted || state == MonthApprovalState::rejected)
        && _month < _latest;
}

void MonthPanelPresenter::_showMonth(QDate month)
{
    const QDate first = firstOfMonth(month);
    // Requests are ignored during a load, outside the earliest to latest range, or for the month
    // already shown.
    if (_loading || first < _earliest || first > _latest || first == _month)
        return;
    _month = first;
    _startLoad();
}

void MonthPanelPresenter::_startLoad()
{
    // Raising the generation makes every answer of an earlier load stale, including its details.
    ++_generation;
    _loading = true;
    _panel->setError(QString());
    // The requests go out before the empty month is built, so that building it overlaps
    // with their way to the server and back.
    DetachedTask::run(_load(_generation));
    // The empty content shows the new month at once, with lines that have no facts yet and no
    // approval.
    _panel->setContent(MonthContent{ _month, std::nullopt, {}, {} });
    _panel->setDetailsLoading(false);
    _update();
}

QCoro::Task<void> MonthPanelPresenter::_load(int generation)
{
    QPointer<MonthPanelPresenter> self(this);
    LoadingMonitor &loading = _services.loading();
    loading.begin();
    try {
        MonthContent content = co_await loadMonth(_services, _employee.userNr(), _month);
        // A stale or orphaned answer is dropped without touching the panel; loading.end at the
        // bottom still balances the begin.
        if (self && self->_generation == generation) {
            _loading = false;
            // The lines are built once, with what is already known of the days: the free
            // weekend days and the holidays the cache holds.
            const DayLookupPlan plan
                = DayLookupPlan::of(content.month, content.month.addMonths(1), content.totals);
            // The details are first filled only from the weekend days and the holidays already in
            // the cache; the rest comes from _loadDetails.
            content.details = plan.withWeekends(_services.timeAccount().cachedHolidays(
                _employee.userNr(), plan.holidayCheckDays()));
            _panel->setContent(content);
            _panel->setDetailsLoading(true);
            _update();
            // The first loading phase ends here, because _loadDetails begins its own; the
            // co_return after it keeps the end at the bottom from running a second time.
            loading.end();
            co_await _loadDetails(generation, plan);
            co_return;
        }
    } catch (const QvException &failure) {
        if (self && self->_generation == generation) {
            _loading = false;
            _panel->setError(failure.message());
            _update();
        }
    }
    loading.end();
}

QCoro::Task<void> MonthPanelPresenter::_loadDetails(int generation, DayLookupPlan plan)
{
    QPointer<MonthPanelPresenter> self(this);
    TimeAccount &account = _services.timeAccount();
    LoadingMonitor &loading = _services.loading();
    const QString userNr = _employee.userNr();
    // The range is the month now in the panel, which is the month this generation loaded.
    const QDate from = _panel->content().month;
    const QDate to = from.addMonths(1);

    loading.begin();
    try {
        const QMap<QDate, DayDetail> details = co_await account.dayDetails(
            userNr, from, to, plan.holidayCheckDays(), plan.missingWeekdays());
        if (self && self->_generation == generation) {
            // Only the details of the current content are replaced; the totals and approval stay
            // as they are.
            MonthContent content = _panel->content();
            content.details = plan.withWeekends(details);
            _panel->setContent(content);
        }
    } catch (const QvException &) {
        // The lines stay without the missing details; nothing to tell the employee.
    }
    // The hint is only cleared for the current generation; a newer load manages its own hint.
    if (self && self->_generation == generation)
        _panel->setDetailsLoading(false);
    loading.end();
}

QCoro::Task<void> MonthPanelPresenter::_confirm()
{
    // A second tap during a running confirmation, or a month that cannot be confirmed, does
    // nothing.
    if (_confirming || !canConfirm())
        co_return;
    QPointer<MonthPanelPresenter> self(this);
    TimeAccount &account = _services.timeAccount();
    Corrections &corrections = _services.corrections();
    const QString userNr = _employee.userNr();
    const int year = _month.year();
    const int month = _month.month();
    _confirming = true;
    // The panel shows the confirm button busy and _update disables it, both before the first
    // await.
    _panel->setConfirming(true);
    _update();
    try {
        // The presenter can be destroyed during each of the three awaits, so self is checked after
        // every one of them.
        const bool unaccounted = co_await account.monthHasUnaccountedTimes(userNr, year, month);
        if (!self)
            co_return;
        const bool confirmed = co_await _panel->askConfirmation(unaccounted);
        if (!self)
            co_return;
        if (confirmed)
            co_await corrections.confirmMonth(userNr, year, month);
        if (!self)
            co_return;
        _confirming = false;
        _panel->setConfirming(false);
        if (confirmed)
            _startLoad();
        else
            _update();
    } catch (const QvException &failure) {
        if (self) {
            _confirming = false;
            _panel->setConfirming(false);
            // The error view replaces the content; its retry button starts a new load.
            _panel->setError(failure.message());
            _update();
        }
    }
}

void MonthPanelPresenter::_update()
{
    const bool idle = !_loading;
    _panel->setLoading(_loading);
    // While loading, all navigation is off; otherwise back needs a month after the earliest and
    // forward a month before the latest.
    _panel->setNavigation(idle && _month > _earliest, idle && _month < _latest, idle);
    _panel->setCanConfirm(canConfirm());
}
