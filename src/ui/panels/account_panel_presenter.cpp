/*
 * Loads the account panel's figures in one coroutine and opens the panel in another. load awaits
 * the status first and lets its failure propagate. It then asks for the unaccounted overtime,
 * whose QvException is only logged, so the panel can still open with that figure unknown. show
 * builds an AccountPanel from those facts inside the panel frame.
 */
#include "ui/panels/account_panel_presenter.h"

#include "api/qv_exception.h"
#include "services/punch_service.h"
#include "services/terminal_log.h"
#include "services/terminal_services.h"
#include "services/time_account.h"
#include "ui/panels/account_panel.h"
#include "ui/widgets/terminal_panel_frame.h"

QCoro::Task<AccountFacts> AccountPanelPresenter::load(TerminalServices &services, Employee employee)
{
    const TerminalLog &log = services.log();
    TimeAccount &account = services.timeAccount();
    UserStatus status = co_await services.punch().loadStatus(employee.userNr());
    // Stays empty when the fetch throws, which makes the panel omit its row.
    std::optional<double> hours;
    try {
        hours = co_await account.unaccountedOvertimeHours(employee.userNr());
    } catch (const QvException &failure) {
        log.write(LogCategory::error,
            QStringLiteral("Nicht abgerechnete Überstunden nicht abrufbar: %1")
                .arg(failure.message()),
            employee.logLabel());
    }
    co_return AccountFacts{ std::move(status), hours };
}

QCoro::Task<void> AccountPanelPresenter::show(
    QWidget *dialogParent, AccountFacts facts, QString workplaceName)
{
    // The lambda captures by reference; this is sound because the frame is awaited here while
    // facts and workplaceName are still alive.
    co_await TerminalPanelFrame::show(dialogParent, true, title(), [&](QWidget *parent) {
        return new AccountPanel(facts.status, facts.unaccountedHours, workplaceName, parent);
    });
}
