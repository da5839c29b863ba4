#pragma once

#include "api/employee.h"
#include "services/day_lookup_plan.h"
#include "ui/panels/week_table.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class TerminalServices;
class WeekPanel;
class QWidget;

/// Connects one week panel to the time account: answers its steps and the recalculation
/// with loads, drops the answers of an older step, reports every load to the loading
/// monitor, logs what the employee did and shows the server's German error texts.
///
/// Opened by the terminal screen in two steps, so that the first load runs under the
/// screen's guard:
///
///     WeekContent week = co_await WeekPanelPresenter::loadCurrent(services, employee, now);
///     co_await WeekPanelPresenter::show(parent, services, employee, now, week, names);
class WeekPanelPresenter : public QObject
{
    Q_OBJECT

public:
    /// The panel's title in the frame.
    static QString title() { return QStringLiteral("Stempelungen dieser Woche"); }

    /// The pairs and totals of the week of `now`, asked at the same time. Throws QvException.
    static QCoro::Task<WeekContent> loadCurrent(
        TerminalServices &services, Employee employee, QDateTime now);
    /// Opens the week panel with the loaded week in the panel frame (not scrollable: the
    /// table scrolls itself) and completes when the frame is closed. `workplaceNames` maps
    /// workplace numbers to names; `earlierWeeks` is how far back the employee may step.
    /// `services` must outlive the frame.
    static QCoro::Task<void> show(QWidget *dialogParent, TerminalServices &services,
        Employee employee, QDateTime now, WeekContent week, QMap<QString, QString> workplaceNames,
        int earlierWeeks = 2);

    /// Drives `panel`, showing `week` at once and loading its details; lives as its child.
    WeekPanelPresenter(WeekPanel *panel, TerminalServices &services, Employee employee,
        QDateTime now, WeekContent week, int earlierWeeks);

    int generation() const { return _generation; }

private:
    void _step(int weeks);
    QCoro::Task<void> _stepTo(QDate monday, int generation);
    /// Shows the week with the details already known and the loading hint; the plan says
    /// what is still to be asked.
    DayLookupPlan _showWeek(WeekContent week);
    QCoro::Task<void> _loadDetails(int generation, DayLookupPlan plan);
    QCoro::Task<void> _recalculate();
    void _updateNavigation();

    QPointer<WeekPanel> _panel;
    TerminalServices &_services;
    Employee _employee;
    QDate _latest;
    QDate _earliest;
    QDate _monday;
    int _generation = 0;
    bool _stepping = false;
    bool _recalculating = false;
};
