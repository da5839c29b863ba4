#pragma once

#include "api/employee.h"
#include "api/user_status.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class TerminalServices;
class QWidget;

/// A freshly loaded status and the overtime not yet accounted, for the account panel.
struct AccountFacts
{
    UserStatus status;
    /// None when the server could not say.
    std::optional<double> unaccountedHours;
};

/// Loads the account panel's figures and opens it. In two steps, so that the status read
/// runs under the terminal screen's guard:
///
///     AccountFacts facts = co_await AccountPanelPresenter::load(services, employee);
///     co_await AccountPanelPresenter::show(parent, facts, workplaceName);
class AccountPanelPresenter
{
public:
    static QString title() { return QStringLiteral("Arbeitszeitkonto"); }

    /// The status (a failure throws QvException), then the unaccounted overtime, whose
    /// failure is logged as an error and leaves the hours unknown.
    static QCoro::Task<AccountFacts> load(TerminalServices &services, Employee employee);
    /// The account panel in the scrolling panel frame; completes when the frame is closed.
    static QCoro::Task<void> show(QWidget *dialogParent, AccountFacts facts, QString workplaceName);
};
