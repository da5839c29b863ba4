#pragma once

#include "api/employee.h"
#include "services/day_lookup_plan.h"
#include "ui/panels/month_panel.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class TerminalServices;
class QWidget;

/// Connects one month panel to the time account and the corrections: loads the month shown
/// with its approval and then its holidays and absences, drops the answers of a month no
/// longer shown, reports every load to the loading monitor, confirms a past month and shows
/// the server's German error texts.
///
/// The panel loads its data itself, so the terminal screen opens it in one step:
///
///     co_await MonthPanelPresenter::show(parent, services, employee, now);
class MonthPanelPresenter : public QObject
{
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Monatsübersicht"); }

    /// Opens the month panel on the month of `now` in the panel frame (not scrollable: the
    /// day lines scroll themselves) and completes when the frame is closed. `earlierMonths`
    /// is how far back the employee may go. `services` must outlive the frame.
    static QCoro::Task<void> show(QWidget *dialogParent, TerminalServices &services,
        Employee employee, QDateTime now, int earlierMonths = 12);
    /// The totals of the month of `month` and its approval: from the totals when a row
    /// carries it, else asked separately. Throws QvException.
    static QCoro::Task<MonthContent> loadMonth(
        TerminalServices &services, QString userNr, QDate month);

    /// Drives `panel` and starts loading the month of `now`; lives as the panel's child.
    MonthPanelPresenter(MonthPanel *panel, TerminalServices &services, Employee employee,
        QDateTime now, int earlierMonths);

    /// An approval is loaded, nothing loads, the month lies before the current one and is
    /// not yet confirmed or was rejected.
    bool canConfirm() const;

private:
    void _showMonth(QDate month);
    void _startLoad();
    QCoro::Task<void> _load(int generation);
    QCoro::Task<void> _loadDetails(int generation, DayLookupPlan plan);
    QCoro::Task<void> _confirm();
    void _update();

    QPointer<MonthPanel> _panel;
    TerminalServices &_services;
    Employee _employee;
    QDate _latest;
    QDate _earliest;
    QDate _month;
    int _generation = 0;
    bool _loading = true;
    bool _confirming = false;
};
